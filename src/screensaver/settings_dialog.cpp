/*
 * Runs a modal dialog that edits one stored number. SettingsProc fills the field from the settings
 * store when the dialog opens and hands OK to Accept, which parses the text, stores the number and
 * only then ends the dialog. A refused number or a failed store leaves it open with the text kept.
 */
#include "screensaver/settings_dialog.h"

#include <optional>

#include "screensaver/next_picture_interval.h"
#include "screensaver/settings_dialog_ids.h"
#include "screensaver/settings_store.h"

namespace {

// Fifteen characters and the terminating null; SettingsProc limits typing to the same fifteen, so
// Accept reads no number cut short.
constexpr int FIELD_SIZE = 16;

void SelectField(HWND dialog) {
  HWND field = GetDlgItem(dialog, TINTFLUX_SECONDS_FIELD);
  SetFocus(field);
  SendMessageA(field, EM_SETSEL, 0, -1);
}

// Stores the field's number and closes; a number out of range is said beside the field, selected
// for typing again.
void Accept(HWND dialog) {
  char text[FIELD_SIZE] = {};
  GetDlgItemTextA(dialog, TINTFLUX_SECONDS_FIELD, text, FIELD_SIZE);
  const std::optional<int> seconds = ParseNextEverySeconds(text);
  // Tests for a missing value, not for zero: 0 is a valid setting and goes on to be stored.
  if (!seconds) {
    SetDlgItemTextA(dialog, TINTFLUX_REFUSAL_TEXT, "Only 0 to 3600");
    SelectField(dialog);
    return;
  }
  if (!StoreNextEverySeconds(*seconds)) {
    MessageBoxA(dialog, "The setting could not be stored in the registry.", "tintflux",
                MB_OK | MB_ICONERROR);
    return;
  }
  EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemInt(dialog, TINTFLUX_SECONDS_FIELD, static_cast<UINT>(ReadNextEverySeconds()),
                    FALSE);
      SendDlgItemMessageA(dialog, TINTFLUX_SECONDS_FIELD, EM_LIMITTEXT, FIELD_SIZE - 1, 0);
      SelectField(dialog);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          Accept(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case TINTFLUX_SECONDS_FIELD:
          // Editing takes back the refusal. SelectField moves only the selection, which sends no
          // EN_CHANGE, so a refusal just set stays.
          if (HIWORD(wparam) == EN_CHANGE) SetDlgItemTextA(dialog, TINTFLUX_REFUSAL_TEXT, "");
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

int ShowSettingsDialog(HINSTANCE module, HWND owner) {
  const INT_PTR result =
      DialogBoxParamA(module, MAKEINTRESOURCEA(TINTFLUX_SETTINGS_DIALOG), owner, SettingsProc, 0);
  // IDOK (1) and IDCANCEL (2) differ from both failure results, so cancelling also returns 0.
  return result == -1 || result == 0 ? 1 : 0;
}
