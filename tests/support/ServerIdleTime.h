// The X server's idle time belongs to the whole run: after ten minutes without input from any test,
// the idle lock of a client frame in whichever test runs then would lock it in the middle of the
// test. A test program starts as just after input.
#pragma once

// Sets the X server's idle time back to zero (the screen saver's reset; no input event is made).
void ResetServerIdleTime();
