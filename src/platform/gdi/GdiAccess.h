#pragma once
// Shared by the GDI calls: reaching objects through their handles.

#include <memory>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjectTable.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"

namespace plat::gdi {

inline GdiObjectTable& Objects() { return Current<GdiObjectTable>(); }

// The object of a handle when it is of type T; else null and ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> ObjectOf(const void* handle) {
  auto object = Objects().Lookup<T>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

inline std::shared_ptr<DeviceContext> DcOf(HDC dc) { return ObjectOf<DeviceContext>(dc); }

// The answer of a call given a bad parameter: FALSE, with ERROR_INVALID_PARAMETER.
inline BOOL BadParameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// A new handle for an object.
template <class H, class T>
H Adopt(std::shared_ptr<T> object) {
  return reinterpret_cast<H>(Objects().Insert(std::move(object)));
}

}  // namespace plat::gdi

namespace plat::gdi {

// The state of a new device context: black pen, white brush, the system font, and for
// a memory context the one-pixel monochrome bitmap every new memory context holds.
DcState InitialDcState(bool memory);

}  // namespace plat::gdi

#include <optional>

#include "platform/gdi/Painter.h"

namespace plat::gdi {

// Records a drawing call on printer contexts; answers a painter on the surface of
// contexts that draw, none for the others.
std::optional<Painter> BeginDrawing(DeviceContext& dc, const std::string& call);
// A brush's paint in a context: hatch gaps take the background colour when the
// background mode is opaque.
Painter::Paint BrushPaint(const DeviceContext& dc, const GdiBrush& brush);

}  // namespace plat::gdi
