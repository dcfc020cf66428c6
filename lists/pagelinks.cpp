#include "lists/pagelinks.h"

#include "contracts/services.h"
#include "core/fileclasses.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/shellnames.h"
#include "core/waitwindow.h"
#include "lists/listoperations.h"
#include "lists/liststates.h"
#include "lists/liststores.h"
#include "lists/pagequery.h"

#include <QCoreApplication>
#include <QRegularExpression>

using platform::browser::DocumentLinks;
using platform::browser::PageLink;
using platform::forms::ListRow;

namespace {

QString upToLastSlash(const QString& s)
{
    return s.left(s.lastIndexOf(QLatin1Char('/')) + 1);
}

bool offline(ListKind kind)
{
    const auto digit = GetOptionDigit(ListDownloadOptions[ListKindIndex(kind)], 1);
    return !(digit && *digit == 0);
}

bool containsCaseBlind(const QString& s, const char* what)
{
    return s.contains(QLatin1String(what), Qt::CaseInsensitive);
}

} // namespace

bool HasUrlScheme(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*:"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(address).hasMatch();
}

PageLinks::PageLinks(ITimerRequests& timerRequests, ServiceSet& services, ListStores& stores, ListStates& states,
                     ListOperations& ops)
    : timerRequests_(timerRequests), services_(services), stores_(stores), states_(states), ops_(ops)
{
}

std::optional<QString> PageLinks::SelectionHtml(const AskedPage& page) const
{
    return page.ask(platform::browser::selectionHtmlScript());
}

void PageLinks::runInTurn(std::function<void()> command)
{
    if (running_) {
        waiting_.push_back(std::move(command));
        return;
    }
    running_ = true;
    command();
    while (!waiting_.empty()) {
        const std::function<void()> next = std::move(waiting_.front());
        waiting_.pop_front();
        next();
    }
    running_ = false;
}

void PageLinks::AddPageLinksToList(ListKind kind, int16_t mode, int16_t filter)
{
    runInTurn([this, page = AskedPage::OfCurrentTab(services_.Tabs()), kind, mode, filter] {
        addPageLinks(page, kind, mode, filter);
    });
}

void PageLinks::addPageLinks(const AskedPage& page, ListKind kind, int16_t mode, int16_t filter)
{
    if (page.gone())
        return;
    if (IsListKind(kind))
        ops_.LoadItemsIntoListView_Start(kind);
    const bool collected = CollectPageLinks(page, kind, mode, filter);
    if (IsListKind(kind))
        ops_.LoadItemsIntoListView_Final(kind);
    // A page that went while it was asked brings no list forward.
    if (!collected)
        return;
    states_.ChooseList(kind);
    timerRequests_.OpenCurrentListNext();
}

bool PageLinks::CollectPageLinks(const AskedPage& page, ListKind kind, int16_t mode, int16_t filter)
{
    // One question gathers the page and its frames; a page that gave no
    // answer (gone, not whole, or too late) gives nothing, and neither
    // does an answer that is not the question's.
    const std::optional<QString> answer = page.ask(platform::browser::pageLinksScript(mode));
    const auto documents = answer ? platform::browser::readPageLinks(*answer) : std::nullopt;
    if (!documents) {
        if (answer)
            TellPageAnswerUnread();
        return false;
    }
    known_.reset();
    pending_.clear();
    for (const DocumentLinks& d : *documents)
        CollectDocumentLinks(d, mode, kind, filter);
    flushRows(kind);
    known_.reset();
    return true;
}

void PageLinks::CollectDocumentLinks(const DocumentLinks& document, int16_t mode, ListKind kind, int16_t filter)
{
    states_.AdderRecord().referrer = document.address;
    if (mode < 1 || mode > 3)
        return;
    // The answer holds the mode's tags already, in the order A, AREA, IMG.
    FilterLinkForList(document.links, kind, filter);
}

void PageLinks::FilterLinkForList(const QList<PageLink>& elements, ListKind kind, int16_t filter)
{
    for (const PageLink& e : elements) {
        bool keep = false;
        switch (kind) {
        case ListKind::None: keep = true; break;
        case ListKind::Audio: keep = IsAudioFile(e.address); break;
        case ListKind::Video: keep = IsVideoFile(e.address); break;
        case ListKind::Image: keep = IsImageFile(e.address); break;
        case ListKind::DownloadFile:
            keep = filter == 1 ? IsFileLink(e.address) : filter == 2 && IsDownloadArchiveLink(e.address);
            break;
        case ListKind::WebSnippet:
        case ListKind::Link: break;
        }
        if (keep)
            AddLinkItem(kind, e.address, e.text);
    }
}

bool PageLinks::isDuplicate(ListKind kind, const QString& fullAddress)
{
    if (!known_) {
        known_.emplace();
        if (kind == ListKind::None) {
            for (const ListRow& r : scratch_)
                known_->insert(r.columns[1]);
        } else if (const platform::forms::ListRows* rows = stores_.at(kind)) {
            known_->reserve(rows->count());
            for (int i = 1; i <= rows->count(); ++i)
                known_->insert(rows->column(i, 1));
        }
    }
    if (known_->contains(fullAddress))
        return true;
    known_->insert(fullAddress);
    return false;
}

void PageLinks::AddLinkItem(ListKind kind, QString address, QString text)
{
    ListAdderRecord& adding = states_.AdderRecord();
    address = TrimControlChars(address);
    if (!text.isEmpty())
        text = TrimControlChars(text);
    QString name = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    const QString referrer = adding.referrer;
    QString pageFolder = upToLastSlash(referrer);
    if (address.contains(QLatin1Char('#')) || containsCaseBlind(address, "mailto:"))
        return;
    QString prefix;
    if (containsCaseBlind(address, "HTTP")) {
        prefix = upToLastSlash(address);
    } else if (containsCaseBlind(address, "JAVASCRIPT")) {
        prefix = address;
        name.clear();
    } else if (HasUrlScheme(address)) {
        // file:, ftp: and the like are whole addresses already.
        prefix = upToLastSlash(address);
    } else if (!address.startsWith(QLatin1String("../"))) {
        if (address.startsWith(QLatin1Char('/')))
            address.remove(0, 1);
        prefix = pageFolder + upToLastSlash(address);
    } else {
        do {
            address.remove(0, 3);
            pageFolder.chop(1);
            pageFolder = upToLastSlash(pageFolder);
        } while (address.startsWith(QLatin1String("../")));
        prefix = pageFolder + upToLastSlash(address);
    }
    const qsizetype eq = name.lastIndexOf(QLatin1Char('='));
    if (eq >= 0) {
        prefix += name.left(eq + 1);
        name = name.mid(eq + 1);
    }
    const QString fullAddress = prefix + name;
    adding.name = name;
    adding.address = fullAddress;
    adding.prefix = prefix;
    if (isDuplicate(kind, fullAddress))
        return;
    name.replace(QLatin1String("%20"), QLatin1String(" "));
    if (kind == ListKind::None && text.isEmpty())
        text = name;
    ListRow row;
    row.columns[0] = name;
    row.columns[1] = fullAddress;
    row.columns[2] = referrer;
    if (kind != ListKind::None && !offline(kind))
        row.columns[3] = ListTargetDirectory[ListKindIndex(kind)];
    row.columns[4] = text;
    pending_.push_back(std::move(row));
}

void PageLinks::flushRows(ListKind kind)
{
    if (kind == ListKind::None) {
        scratch_.insert(scratch_.end(), std::make_move_iterator(pending_.begin()),
                        std::make_move_iterator(pending_.end()));
    } else if (platform::forms::ListRows* rows = stores_.at(kind)) {
        rows->append(std::move(pending_));
    }
    pending_.clear();
}

void PageLinks::AddClipboardLinksToList(ListKind kind)
{
    ITabsService& tabs = services_.Tabs();
    if (tabs.IsCurrentTabBlank())
        return;
    runInTurn([this, page = AskedPage::OfCurrentTab(tabs), kind] { addLinksOnPage(page, kind); });
}

void PageLinks::addLinksOnPage(const AskedPage& page, ListKind kind)
{
    if (page.gone())
        return;
    ShowWaitWindow(true, GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9019"),
                                       QStringLiteral("In progress ....")));
    // The wait window shows once the window system has had its events; the
    // collection that follows holds the thread. The user's input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const std::optional<QString> selection = SelectionHtml(page);
    const bool collected = selection
                           && (selection->trimmed().isEmpty() ? CollectPageLinks(page, ListKind::None, 1, 0)
                                                              : linksOfSelection(page, *selection).has_value());
    if (!collected) {
        // The page went while it was asked: nothing is added.
        ShowWaitWindow(false, QString());
        return;
    }
    ops_.LoadItemsIntoListView_Start(kind);
    std::vector<ListRow> added;
    added.reserve(scratch_.size());
    for (const ListRow& r : scratch_) {
        QString text = r.columns[4];
        const QString& address = r.columns[1];
        if (text.trimmed().isEmpty())
            text = address;
        if (containsCaseBlind(address, "mailto:"))
            continue;
        if (containsCaseBlind(address, "JAVASCRIPT")) {
            const qsizetype open = text.indexOf(QLatin1Char('('));
            const qsizetype start = open < 0 ? 0 : open + 1;
            const qsizetype end = text.indexOf(QLatin1Char(')'));
            if (end >= start)
                text = text.mid(start, end - start);
            text.remove(QLatin1Char('\''));
            if (text.contains(QLatin1Char('/')))
                text = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
            if (text.isEmpty())
                continue;
        }
        ListRow row;
        row.columns[0] = text;
        row.columns[1] = address;
        row.columns[2] = r.columns[2];
        added.push_back(std::move(row));
    }
    if (platform::forms::ListRows* rows = stores_.at(kind))
        rows->append(std::move(added));
    ops_.LoadItemsIntoListView_Final(kind);
    scratch_.clear();
    timerRequests_.OpenCurrentListNext();
}

std::optional<int> PageLinks::ExtractSelectionLinks(const AskedPage& page)
{
    const std::optional<QString> html = SelectionHtml(page);
    return html ? linksOfSelection(page, *html) : std::nullopt;
}

std::optional<int> PageLinks::linksOfSelection(const AskedPage& page, QString html)
{
    if (html.trimmed().isEmpty())
        return 0;
    if (!CollectPageLinks(page, ListKind::None, 1, 0))
        return std::nullopt;
    if (scratch_.empty())
        return 0;
    html.replace(QLatin1Char('"'), QLatin1Char('\''));
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    const int n = static_cast<int>(scratch_.size());
    std::vector<bool> kept(static_cast<size_t>(n), false);
    const QString attribute = QStringLiteral("HREF='");
    const qsizetype bodyAt = html.indexOf(QLatin1String("<BODY"));
    qsizetype pos = bodyAt < 0 ? -1 : html.indexOf(attribute, bodyAt, Qt::CaseInsensitive);
    int start = 0; // 0-based row where the next search begins
    const auto matches = [this](int r, const QString& link, qsizetype tail) {
        return scratch_[static_cast<size_t>(r)].columns[1].right(tail).contains(link);
    };
    while (pos >= 0) {
        const qsizetype valueAt = pos + attribute.size();
        const qsizetype closeAt = html.indexOf(QLatin1Char('\''), valueAt);
        if (closeAt < 0)
            break; // a value without its closing quote ends the search
        QString link = html.mid(valueAt, closeAt - valueAt);
        while (link.startsWith(QLatin1Char('.'))) {
            link.remove(0, 1);
            if (link.startsWith(QLatin1Char('/')))
                link.remove(0, 1);
        }
        const qsizetype tail = link.size() + 1;
        if (!link.isEmpty()) {
            int found = -1;
            for (int r = start; r < n && found < 0; ++r)
                if (matches(r, link, tail))
                    found = r;
            if (found < 0) {
                for (int r = 0; r <= start && r < n && found < 0; ++r)
                    if (matches(r, link, tail))
                        found = r;
                if (found >= 0)
                    html.replace(link, scratch_[static_cast<size_t>(found)].columns[1]);
            }
            if (found >= 0) {
                kept[static_cast<size_t>(found)] = true;
                start = found;
            }
        }
        pos = html.indexOf(attribute, valueAt + tail + 2, Qt::CaseInsensitive);
    }
    std::vector<ListRow> left;
    for (int r = 0; r < n; ++r) {
        ListRow& row = scratch_[static_cast<size_t>(r)];
        const QString& address = row.columns[1];
        if (kept[static_cast<size_t>(r)] && !containsCaseBlind(address, "JAVASCRIPT")
            && !address.contains(QLatin1Char('#')) && !containsCaseBlind(address, "mailto:"))
            left.push_back(std::move(row));
    }
    scratch_ = std::move(left);
    return static_cast<int>(scratch_.size());
}
