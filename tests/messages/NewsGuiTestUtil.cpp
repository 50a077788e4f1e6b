/*
 * Saves a PNG screenshot when PARVEL_SCREENSHOT_DIR is set, and reports failures on stderr.
 */
#include "NewsGuiTestUtil.h"

#include <cstdlib>

void SaveScreenshot(const char* name)
{
    const char* dir = getenv("PARVEL_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    if (!SaveScreenPicture(ScreenshotPath(std::string(name) + ".png"))) fprintf(stderr, "screenshot %s failed\n", name);
}
