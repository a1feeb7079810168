#pragma once
// A dialog that closes gives the keyboard back to the window it came from:
// when no window is active once it has gone (there is no window manager, or
// it chose none), the window that was active before it (or the dialog that
// is still open over it) is made active again, and its focus widget takes
// the keys. Installed once on the application; the program's application
// object does it itself.

namespace kit {

void guardmodalfocus();

} // namespace kit
