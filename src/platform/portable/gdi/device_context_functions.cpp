// Memory device contexts, selecting objects into them, deleting objects, and the stock objects.
#include <new>

#include "platform/portable/gdi/gdi.h"
#include "platform/portable/gdi/gdi_objects.h"

using portable::AsBitmap;
using portable::AsDeviceContext;
using portable::Bitmap;
using portable::DeviceContext;
using portable::GdiKind;
using portable::GdiObject;

namespace {

HGDIOBJ Handle(GdiObject* object) { return object; }

}  // namespace

HDC WINAPI CreateCompatibleDC(HDC) {
  if (portable::GdiQuotaReached()) return nullptr;
  auto* context = new (std::nothrow) DeviceContext(portable::DefaultBitmap(), nullptr);
  return static_cast<HDC>(Handle(context));
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = AsDeviceContext(dc);
  auto* target = static_cast<GdiObject*>(object);
  if (context == nullptr || target == nullptr) return nullptr;

  if (Bitmap* bitmap = AsBitmap(object)) {
    if (context->surface != nullptr) return nullptr;  // window contexts keep their surface
    if (bitmap == context->bitmap) return Handle(bitmap);
    if (!bitmap->stock && bitmap->selections > 0) return nullptr;  // one context at a time
    Bitmap* previous = context->bitmap;
    --previous->selections;
    ++bitmap->selections;
    context->bitmap = bitmap;
    return Handle(previous);
  }
  if (portable::Font* font = portable::AsFont(object)) {
    portable::Font* previous = context->font;
    context->font = font;
    return Handle(previous);
  }
  return nullptr;
}

BOOL WINAPI DeleteDC(HDC dc) {
  DeviceContext* context = AsDeviceContext(dc);
  if (context == nullptr || context->surface != nullptr) return FALSE;
  --context->bitmap->selections;
  delete context;
  return TRUE;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  auto* target = static_cast<GdiObject*>(object);
  if (target == nullptr || target->kind == GdiKind::DeviceContext) return FALSE;
  if (target->stock) return TRUE;
  if (Bitmap* bitmap = AsBitmap(object); bitmap != nullptr && bitmap->selections > 0) {
    return FALSE;  // still selected into a device context
  }
  delete target;
  return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int object) { return portable::StockObject(object); }

// Drawing is done the moment it is asked for, so there is never anything pending.
BOOL WINAPI GdiFlush() { return TRUE; }
