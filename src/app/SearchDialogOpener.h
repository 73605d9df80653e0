#pragma once
// The two openers of the search dialog (a double click in the lyrics view and
// "Search lyrics" in the options menu) take the same steps.

struct Services;

// What the openers need from the main window.
class SearchDialogWindow {
public:
  virtual ~SearchDialogWindow() = default;
  // Takes the main window out of the topmost band, keeping its position and
  // size; the "Always on top" check mark and the stored setting stay.
  virtual void LeaveTopmostBand() = 0;
  // Shows the search dialog modally and returns once it has closed.
  virtual void ShowSearchDialogModal() = 0;
};

// When the stored "OnTop" reads exactly "True", the main window leaves the
// topmost band before the dialog shows; it is not put back when the dialog closes.
void RunSearchDialogOpener(Services& services, SearchDialogWindow& window);
