#pragma once
// LRCLIB asked in the background: Request returns at once, the lookup runs on
// a worker thread, and its answer is reported through the answer handler on
// the UI thread. Only the newest request is ever reported; Cancel drops it too.
// Needs the application object and its event loop, which delivers the answers.

#include "sources/LrclibLookup.h"
#include "web/CancelToken.h"
#include "web/Downloader.h"

#include <QObject>
#include <functional>
#include <memory>

class LrclibSource : public QObject {
public:
  using AnswerHandler = std::function<void(const LrclibAnswer& answer)>;

  explicit LrclibSource(DownloadLimits limits = LrclibDownloadLimits(), QObject* parent = nullptr);
  ~LrclibSource() override;

  // Starts the lookup and returns at once; a lookup still running is superseded.
  void Request(const LrclibQuery& query);
  // Drops the lookup still running, if any: it will not be reported.
  void Cancel();
  // True from Request until its answer has been handled or it was cancelled.
  bool Pending() const { return pending_; }

  void SetAnswerHandler(AnswerHandler handler) { onAnswer_ = std::move(handler); }

private:
  struct Delivery;

  void Finish(quint64 request, const LrclibAnswer& answer);

  std::shared_ptr<const Downloader> downloader_;
  std::shared_ptr<Delivery> delivery_;
  std::shared_ptr<CancelToken> cancelRequest_;  // of the newest request
  quint64 request_ = 0;  // counts requests and cancels; an answer to an older one is stale
  bool pending_ = false;
  AnswerHandler onAnswer_;
};
