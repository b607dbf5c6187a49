#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/WinTypes.h"
#include "platform/registry/RegistryApi.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/UserActions.h"

namespace winnt40test {

// The message boxes the sheet showed, and the answers scripted for the next ones.
inline plat::MessageBoxLog& Boxes() { return plat::Current<plat::MessageBoxLog>(); }

// Types into an edit and leaves it, as a user tabbing on.
inline void Enter(HWND dialog, int id, std::u16string_view text) {
  ASSERT_TRUE(plat::ui::Type(dialog, id, text));
  ASSERT_TRUE(plat::ui::Leave(dialog, id));
}

// Sets a value of the user's regional settings.
inline void SetInternational(const char16_t* name, const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace winnt40test
