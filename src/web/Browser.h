#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The embedded browser that loads the search results page (`browser`).
// Navigate returns at once; the page loads in the background. Busy is true
// from Navigate until the page's completion has been handled. One completion
// per loaded top-level page is reported through the DocumentComplete handler,
// on the UI thread, with Application() as its source. A page that cannot be
// loaded (no request sent, a network error, an HTTP status of 400 or more) is
// reported through the NavigateError handler instead, also on the UI thread.
class Browser {
public:
  using DocumentCompleteHandler = std::function<void(const void* source, const QString& address)>;
  using NavigateErrorHandler = std::function<void(const QString& address, const QString& reason)>;

  virtual ~Browser() = default;

  virtual void Navigate(const QString& address) = 0;
  virtual bool Busy() const = 0;
  // "http:///" until the first page has loaded, then the final address of the page.
  virtual QString LocationURL() const = 0;
  // The browser's own top-level object; compared by identity with an event's source.
  virtual const void* Application() const = 0;
  // The loaded document's links: absolute addresses, in document order.
  // Throws RenderFailure when the document cannot be parsed.
  virtual QStringList DocumentLinks() const = 0;

  void SetDocumentCompleteHandler(DocumentCompleteHandler handler) {
    onDocumentComplete_ = std::move(handler);
  }
  void SetNavigateErrorHandler(NavigateErrorHandler handler) { onNavigateError_ = std::move(handler); }

protected:
  DocumentCompleteHandler onDocumentComplete_;
  NavigateErrorHandler onNavigateError_;
};
