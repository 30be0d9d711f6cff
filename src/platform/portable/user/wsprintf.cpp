// wsprintfA: the Windows formatter, with its own set of conversions and its 1024-byte limit.
//
// Conversions: %d %i %u %x %X %s %c and %%, with the flags '-' (left-align), '0' (pad numbers with
// zeros), '#' (0x or 0X before non-zero hexadecimal), a width, a precision (the least number of
// digits, or the most characters of a string) and the sizes h and l. There is no floating point,
// as on Windows; anything not understood is copied out as it stands and takes no argument.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/portable/user/user.h"

namespace {

// wsprintfA never stores more than 1024 bytes, the terminating zero included.
constexpr int BUFFER_LIMIT = 1024;

// Wrapped so that one list can be passed on by reference and read further.
struct Arguments {
  std::va_list list;
};

class Output {
 public:
  explicit Output(char* target) : buffer(target) {}

  void Put(char character) {
    if (stored < BUFFER_LIMIT - 1) buffer[stored++] = character;
  }
  void Put(std::string_view text) {
    for (const char character : text) Put(character);
  }
  void Repeat(char character, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Put(character);
  }
  int Finish() {
    buffer[stored] = '\0';
    return stored;
  }

 private:
  char* buffer;
  int stored = 0;
};

struct Conversion {
  bool leftAlign = false;
  bool zeroPad = false;
  bool hexPrefix = false;
  int width = 0;
  int precision = -1;
  char size = '\0';  // 'h', 'l' or none
  char type = '\0';
};

// Widths beyond the buffer cannot show, so larger numbers are held at the limit.
const char* ParseNumber(const char* p, int& number) {
  number = 0;
  for (; *p >= '0' && *p <= '9'; ++p) number = std::min(number * 10 + (*p - '0'), BUFFER_LIMIT);
  return p;
}

// Reads [flags][width][.precision][size]type after a '%'; returns the position after it.
const char* ParseConversion(const char* p, Conversion& conversion) {
  for (;; ++p) {
    if (*p == '-') {
      conversion.leftAlign = true;
    } else if (*p == '0') {
      conversion.zeroPad = true;
    } else if (*p == '#') {
      conversion.hexPrefix = true;
    } else {
      break;
    }
  }
  p = ParseNumber(p, conversion.width);
  if (*p == '.') p = ParseNumber(p + 1, conversion.precision);
  if (*p == 'h' || *p == 'l') conversion.size = *p++;
  if (*p != '\0') conversion.type = *p++;
  return p;
}

long long SignedArgument(const Conversion& conversion, Arguments& arguments) {
  if (conversion.size == 'l') return va_arg(arguments.list, long);
  const int value = va_arg(arguments.list, int);
  return conversion.size == 'h' ? static_cast<short>(value) : value;
}

unsigned long long UnsignedArgument(const Conversion& conversion, Arguments& arguments) {
  if (conversion.size == 'l') return va_arg(arguments.list, unsigned long);
  const unsigned value = va_arg(arguments.list, unsigned);
  return conversion.size == 'h' ? static_cast<unsigned short>(value) : value;
}

std::string Digits(unsigned long long value, unsigned base, bool upperCase, int precision) {
  const char* digitSet = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  do {
    digits += digitSet[value % base];
    value /= base;
  } while (value != 0);
  if (precision > static_cast<int>(digits.size())) digits.append(precision - digits.size(), '0');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Writes prefix and body padded to the conversion's width.
void PutField(Output& out, const Conversion& conversion, std::string_view prefix,
              std::string_view body, bool numeric) {
  const std::size_t length = prefix.size() + body.size();
  const auto width = static_cast<std::size_t>(conversion.width);
  const std::size_t padding = width > length ? width - length : 0;
  if (conversion.leftAlign) {
    out.Put(prefix);
    out.Put(body);
    out.Repeat(' ', padding);
  } else if (conversion.zeroPad && numeric) {
    out.Put(prefix);
    out.Repeat('0', padding);
    out.Put(body);
  } else {
    out.Repeat(' ', padding);
    out.Put(prefix);
    out.Put(body);
  }
}

void PutSigned(Output& out, const Conversion& conversion, Arguments& arguments) {
  const long long value = SignedArgument(conversion, arguments);
  // Negated in unsigned arithmetic, so that the most negative value has a magnitude too.
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  PutField(out, conversion, value < 0 ? "-" : "",
           Digits(magnitude, 10, false, conversion.precision), true);
}

void PutUnsigned(Output& out, const Conversion& conversion, Arguments& arguments) {
  const unsigned long long value = UnsignedArgument(conversion, arguments);
  if (conversion.type == 'u') {
    PutField(out, conversion, "", Digits(value, 10, false, conversion.precision), true);
    return;
  }
  const bool upperCase = conversion.type == 'X';
  const std::string_view prefix =
      conversion.hexPrefix && value != 0 ? (upperCase ? "0X" : "0x") : "";
  PutField(out, conversion, prefix, Digits(value, 16, upperCase, conversion.precision), true);
}

void PutString(Output& out, const Conversion& conversion, Arguments& arguments) {
  const char* text = va_arg(arguments.list, const char*);
  if (text == nullptr) text = "(null)";
  // With a precision the text need not end within it, so no further than that is read.
  const std::size_t limit =
      conversion.precision >= 0 ? static_cast<std::size_t>(conversion.precision) : SIZE_MAX;
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  PutField(out, conversion, "", std::string_view(text, length), false);
}

void PutCharacter(Output& out, const Conversion& conversion, Arguments& arguments) {
  const char character = static_cast<char>(va_arg(arguments.list, int));
  PutField(out, conversion, "", std::string_view(&character, 1), false);
}

// `spelling` is the conversion as the format wrote it, from its '%' on.
void PutConversion(Output& out, const Conversion& conversion, std::string_view spelling,
                   Arguments& arguments) {
  switch (conversion.type) {
    case 'd':
    case 'i':
      PutSigned(out, conversion, arguments);
      break;
    case 'u':
    case 'x':
    case 'X':
      PutUnsigned(out, conversion, arguments);
      break;
    case 's':
      PutString(out, conversion, arguments);
      break;
    case 'c':
      PutCharacter(out, conversion, arguments);
      break;
    case '%':
      PutField(out, conversion, "", "%", false);
      break;
    default:
      out.Put(spelling);
      break;
  }
}

int Format(char* buffer, const char* format, Arguments& arguments) {
  Output out(buffer);
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    Conversion conversion;
    const char* end = ParseConversion(p + 1, conversion);
    PutConversion(out, conversion, std::string_view(p, static_cast<std::size_t>(end - p)),
                  arguments);
    p = end;
  }
  return out.Finish();
}

}  // namespace

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  if (buffer == nullptr) return 0;
  Arguments arguments;
  va_start(arguments.list, format);
  const int stored = Format(buffer, format != nullptr ? format : "", arguments);
  va_end(arguments.list);
  return stored;
}
