#pragma once

// The find bar over the bottom of the page area: a text box whose Enter
// finds the next match in the current page (Shift+Enter the one before),
// the number of matches beside it, Escape closes it and clears the marks.
// A count is only ever shown over the page it counts: an answer that comes
// once another page is current (another tab, a new page in the tab) or
// after the bar closed is dropped, the count goes as soon as another page
// starts loading in the tab (a reload too), and the bar opened over another
// page shows no count until it is asked there.

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;

namespace platform::browser {
class IBrowser;
}

class FindBar : public QWidget {
public:
    // currentBrowser gives the page the bar searches.
    FindBar(QWidget* holder, std::function<platform::browser::IBrowser*()> currentBrowser);

    // Shown at the bottom of the holder with the focus in its box.
    void open();
    void close();
    // Searches the page for the box's text.
    void find(bool backward);
    // Keeps the bar along the holder's bottom edge.
    void place();
    // The count goes unless it is of the current tab's page: called when
    // the bar opens and whenever a browser leaves its page.
    void dropStaleCount();

    QLineEdit* box() const { return box_; }
    QString resultText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the count of the question numbered asked, of the page marked
    // page, if it is still the last question and that page is current.
    void answer(unsigned asked, const std::weak_ptr<const void>& page, int matches);

    std::function<platform::browser::IBrowser*()> currentBrowser_;
    QLineEdit* box_ = nullptr;
    QLabel* result_ = nullptr;
    // The number of the last question; closing the bar counts as one.
    unsigned asked_ = 0;
    // The page whose count the bar shows.
    std::weak_ptr<const void> counted_;
};
