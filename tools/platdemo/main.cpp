// Shows the platform layer at work until the driver host exists: text in a code page
// and a scripted message box.
#include <cstdio>

#include "platform/MessageBox.h"
#include "platform/TextConversion.h"
#include "platform/World.h"

int main() {
  std::u16string text;
  plat::MultiByteToUtf16(932, "\x83\x65\x83\x58\x83\x67", text);
  std::printf("CP932 bytes 83 65 83 58 83 67 -> %zu UTF-16 units: %s\n", text.size(),
              plat::ToUtf8(text).c_str());

  auto& boxes = plat::Current<plat::MessageBoxLog>();
  boxes.Expect(IDYES);
  int answer = MessageBoxW(nullptr, u"Print a test page?", u"Z410", MB_YESNO);
  std::printf("message box \"Z410\" answered %s\n", answer == IDYES ? "Yes" : "No");
  return 0;
}
