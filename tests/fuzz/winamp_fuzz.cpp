// The player readers' title rules on any window title.
#include "FuzzInput.h"
#include "platform/WindowTitles.h"
#include "players/PlayerReaders.h"

namespace {
// One window of every class, showing the fuzz input as its title.
class TitleOnly : public WindowTitles {
public:
  explicit TitleOnly(QString title) : title_(std::move(title)) {}
  Handle FindWindow(const QString&) override { return 1; }
  int GetWindowTextLength(Handle) override { return int(title_.size()); }
  QString GetWindowText(Handle, int maxCount) override { return title_.left(qMax(0, maxCount - 1)); }

private:
  QString title_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TitleOnly windows(FuzzText(data, size));
  ReadWinampSong(windows);
  ReadXMPlaySong(windows);
  ReadWmpSong(windows);
  return 0;
}
