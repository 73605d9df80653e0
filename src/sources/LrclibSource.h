#pragma once
// LRCLIB asked in the background: Request returns at once, the lookup runs on
// a worker thread, and its answer is reported through the answer handler on
// the UI thread. Only the newest request is ever reported; Cancel drops it too.
// Needs the application object and its event loop, which delivers the answers.

#include "sources/LrclibLookup.h"
#include "web/Downloader.h"
#include "web/LatestOnlyTask.h"

#include <QObject>
#include <functional>
#include <memory>

class LrclibSource : public QObject {
public:
  using AnswerHandler = std::function<void(const LrclibAnswer& answer)>;

  explicit LrclibSource(DownloadLimits limits = LrclibDownloadLimits(), QObject* parent = nullptr);

  // Starts the lookup and returns at once; a lookup still running is superseded.
  void Request(const LrclibQuery& query);
  // Drops the lookup still running, if any: it will not be reported.
  void Cancel() { lookup_.Cancel(); }
  // True from Request until its answer has been handled or it was cancelled.
  bool Pending() const { return lookup_.Running(); }

  void SetAnswerHandler(AnswerHandler handler) { onAnswer_ = std::move(handler); }

private:
  std::shared_ptr<const Downloader> downloader_;
  LatestOnlyTask<LrclibAnswer> lookup_;
  AnswerHandler onAnswer_;
};
