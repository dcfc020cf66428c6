#pragma once

// The current page's document events: presses remember the element under
// them and the page it belongs to (read by the snippet capture), drags in
// the page are cancelled and handed to the side list pane when its lists
// are ready, and a scroll of the page is not a click that may open a popup.

#include "browsing/tabbrowsing.h"
#include "mainwindow/explorerstate.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class DocumentSinks {
public:
    // The page and its first four frames.
    static constexpr int kFrameSinks = 4;

    DocumentSinks(ExplorerState& state, TabBrowsing& tabs);

    void BindDocumentEvents();
    void ReleaseDocumentEvents();

    // outerHTML of the element under the last press in a bound document,
    // and the mark of the page it was pressed in.
    QString ClickedElementHtml;
    std::weak_ptr<const void> ClickedPage;
    // The element last pressed if it was pressed in the page the browser
    // shows now (or in one of its frames), else "": an element outlives
    // neither its page nor its tab.
    QString ClickedElementHtmlIn(const IBrowser* browser) const;
    // The side pane's lists are prepared (set by the list pane).
    bool ListPaneReady = false;
    // The frame numbers the last bind reached.
    QList<int> BoundFrames;
    // Starts the list pane's own drag of the current list kind.
    std::function<void()> startListDrag;

private:
    void attach(IBrowser* browser);
    void detach(IBrowser* browser);

    ExplorerState& st_;
    TabBrowsing& tabs_;
    int boundBrowser_ = -1;
};
