// Tape::print: the whole tape as one narrow column on the default printer, headed by the tape
// file's name, laid out from the printer's resolution and its default font.
#include <cstring>

#include "calculator/shell/ShellState.h"
#include "calculator/tape/Tape.h"
#include "framework/Printer.h"

namespace {

constexpr const char* UNNAMED_TITLE = "Maevo's Sumora Tape";

// The file name without drive and folders, or the unnamed tape's title.
const char* titleOf(const char* name) {
  if (!name || !*name) return UNNAMED_TITLE;
  if (const char* colon = std::strrchr(name, ':')) name = colon + 1;
  if (const char* backslash = std::strrchr(name, '\\')) name = backslash + 1;
  return name;
}

// Layout values of one job, in printer units, in the 16-bit arithmetic of the layout rules.
struct PageLayout {
  int16_t marginX;
  int16_t marginY;
  int16_t lineHeight;
  int16_t columnWidth;
  int16_t right;
  int16_t limit;
};

PageLayout layoutFor(HDC dc) {
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  const auto average = static_cast<int16_t>(metrics.tmAveCharWidth);
  PageLayout layout{};
  layout.marginX = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX) / 2);
  layout.marginY = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY) / 2);
  layout.lineHeight = static_cast<int16_t>(metrics.tmHeight + metrics.tmExternalLeading);
  layout.columnWidth = static_cast<int16_t>(static_cast<int16_t>(average * 12) / 4);
  layout.right = static_cast<int16_t>(layout.marginX + static_cast<int16_t>(average * 108) / 4);
  layout.limit = static_cast<int16_t>(GetDeviceCaps(dc, VERTRES) - layout.lineHeight - layout.marginY);
  return layout;
}

}  // namespace

void Tape::print() {
  const char* title = titleOf(file_.askName(nullptr, shell::mainWindow));

  HDC dc = printerDC();
  if (!dc) {
    MessageBox(shell::mainWindow, "Could not connect to printer!", nullptr, MB_ICONEXCLAMATION);
    return;
  }
  if (Escape(dc, STARTDOC, static_cast<int>(std::strlen(title)), title, nullptr) > 0) {
    SetCapture(shell::mainWindow);
    HCURSOR previousCursor = SetCursor(LoadCursor(0, IDC_WAIT));

    const PageLayout page = layoutFor(dc);
    SetTextAlign(dc, TA_CENTER);
    TextOut(dc, page.marginX + (page.right - page.marginX) / 2, page.marginY, title,
            static_cast<int>(std::strlen(title)));
    auto y = static_cast<int16_t>(page.marginY + 2 * page.lineHeight);

    for (const LineNode* node = lines_.firstNode(); node; node = node->next) {
      if (y > page.limit) {
        Escape(dc, NEWFRAME, 0, nullptr, nullptr);
        y = page.marginY;
      } else {
        y = static_cast<int16_t>(y + page.lineHeight);
      }
      const RECT rect{page.marginX, y, page.right, static_cast<LONG>(y + page.lineHeight)};
      drawLine(*node->item, dc, rect, page.columnWidth, false);
    }

    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    // The pages reach the file or the spooler only now: a failure here would otherwise pass as
    // a printed tape.
    const int ended = Escape(dc, ENDDOC, 0, nullptr, nullptr);

    SetCursor(previousCursor);
    ReleaseCapture();
    if (ended <= 0) MessageBox(shell::mainWindow, "Could not finish printing!", nullptr, MB_ICONEXCLAMATION);
  }
  DeleteDC(dc);
}
