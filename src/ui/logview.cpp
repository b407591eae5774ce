#include "ui/logview.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QPaintEvent>
#include <QRawFont>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Space around the text, as a plain text area keeps it.
constexpr int kMargin = 4;
// Texts kept laid out, those used last. A frame may use twice the lines in
// sight: scrolled back while lines come in, the view also measures the lines
// at the bottom. This is room for both down to lines 5 pixels high, and about
// half a megabyte of status lines.
constexpr size_t kKeptLayouts = 256;

enum class Step { CharBack, CharOn, WordBack, WordOn, LineUp, LineDown, LineStart, LineEnd, PageUp, PageDown, First, Last };

struct KeyStep
{
    QKeySequence::StandardKey key;
    Step step;
    bool select;
};

constexpr std::array kKeySteps{
    KeyStep{QKeySequence::MoveToPreviousChar, Step::CharBack, false},
    KeyStep{QKeySequence::SelectPreviousChar, Step::CharBack, true},
    KeyStep{QKeySequence::MoveToNextChar, Step::CharOn, false},
    KeyStep{QKeySequence::SelectNextChar, Step::CharOn, true},
    KeyStep{QKeySequence::MoveToPreviousWord, Step::WordBack, false},
    KeyStep{QKeySequence::SelectPreviousWord, Step::WordBack, true},
    KeyStep{QKeySequence::MoveToNextWord, Step::WordOn, false},
    KeyStep{QKeySequence::SelectNextWord, Step::WordOn, true},
    KeyStep{QKeySequence::MoveToPreviousLine, Step::LineUp, false},
    KeyStep{QKeySequence::SelectPreviousLine, Step::LineUp, true},
    KeyStep{QKeySequence::MoveToNextLine, Step::LineDown, false},
    KeyStep{QKeySequence::SelectNextLine, Step::LineDown, true},
    KeyStep{QKeySequence::MoveToStartOfLine, Step::LineStart, false},
    KeyStep{QKeySequence::SelectStartOfLine, Step::LineStart, true},
    KeyStep{QKeySequence::MoveToEndOfLine, Step::LineEnd, false},
    KeyStep{QKeySequence::SelectEndOfLine, Step::LineEnd, true},
    KeyStep{QKeySequence::MoveToPreviousPage, Step::PageUp, false},
    KeyStep{QKeySequence::SelectPreviousPage, Step::PageUp, true},
    KeyStep{QKeySequence::MoveToNextPage, Step::PageDown, false},
    KeyStep{QKeySequence::SelectNextPage, Step::PageDown, true},
    KeyStep{QKeySequence::MoveToStartOfDocument, Step::First, false},
    KeyStep{QKeySequence::SelectStartOfDocument, Step::First, true},
    KeyStep{QKeySequence::MoveToEndOfDocument, Step::Last, false},
    KeyStep{QKeySequence::SelectEndOfDocument, Step::Last, true},
};

} // namespace

// A scroll bar that repaints only when its handle moved, and while lines come
// in at most ten times a second: with a long log the handle moves a pixel only
// every few dozen lines, and with a short one a smoothly moving handle is not
// worth a repaint per frame. What the user does to it shows at once.
class LineScrollBar : public QScrollBar
{
public:
    explicit LineScrollBar(QWidget *parent)
        : QScrollBar(Qt::Vertical, parent)
    {
    }

    // The view moves the bar to follow new lines between these two: the
    // handle is compared once range and value are both set, since in between
    // it stands where it never shows.
    void startFollowing() { following_ = true; }
    void endFollowing()
    {
        following_ = false;
        if (moved())
            pacer_.request();
    }
    FramePacer &pacer() { return pacer_; }

protected:
    void sliderChange(SliderChange change) override
    {
        if (following_)
            return;
        if (moved() || change == SliderOrientationChange)
            QScrollBar::sliderChange(change);
    }

private:
    // Whether the handle differs from the one last shown; it is shown from now on.
    bool moved()
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
        if (handle == shownHandle_ && isEnabled() == shownEnabled_)
            return false;
        shownHandle_ = handle;
        shownEnabled_ = isEnabled();
        return true;
    }

    bool following_ = false;
    QRect shownHandle_;
    bool shownEnabled_ = true;
    FramePacer pacer_{[this] { update(); }, 100};
};

LogView::LogView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , pacer_([this] { refresh(); })
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(bar_ = new LineScrollBar(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Scrolled by the user: follow again only from the bottom.
        if (!scrolling_)
            following_ = value == verticalScrollBar()->maximum();
    });
    connect(&edgeTimer_, &QTimer::timeout, this, &LogView::stepPastEdge);
}

LogView::~LogView() = default;

void LogView::append(QStringView text)
{
    if (text.isEmpty())
        return;
    store_.append(text);
    pacer_.request();
}

void LogView::clear()
{
    store_.clear();
    shownLines_ = 0;
    anchor_ = cursor_ = {};
    unit_ = Unit::Character;
    unitStart_ = unitEnd_ = {};
    forgetLayouts();
    following_ = true;
    pacer_.request();
}

FramePacer &LogView::scrollBarPacer()
{
    return bar_->pacer();
}

int LogView::topLine() const
{
    return verticalScrollBar()->value();
}

void LogView::forgetLayouts()
{
    decltype(layouts_)().swap(layouts_);
    redrawAll_ = true;
}

qreal LogView::heightOfLayout(const QTextLayout &layout)
{
    if (layout.lineCount() == 0)
        return 0.0;
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.y() + last.height();
}

LogView::KeptLayout &LogView::keptOf(qsizetype line)
{
    QString text = store_.line(line);
    const auto [at, added] = layouts_.try_emplace(text);
    KeptLayout &entry = at->second;
    entry.used = ++uses_;
    if (!added)
        return entry;
    if (layouts_.size() > kKeptLayouts)
        forgetOldestLayout();
    std::unique_ptr<QTextLayout> &kept = entry.layout;
    kept = std::make_unique<QTextLayout>(std::move(text), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    kept->setTextOption(option);
    kept->setCacheEnabled(true);
    const qreal width = qMax(1, viewport()->width() - 2 * kMargin);
    qreal y = 0.0;
    kept->beginLayout();
    for (QTextLine row = kept->createLine(); row.isValid(); row = kept->createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0.0, y));
        y += row.height();
    }
    kept->endLayout();
    entry.height = qMax<qreal>(1.0, heightOfLayout(*kept));
    inkReach_ = qMax(inkReach_, reachOf(*kept));
    return entry;
}

void LogView::forgetOldestLayout()
{
    const auto oldest = std::min_element(layouts_.begin(), layouts_.end(),
                                         [](const auto &a, const auto &b) { return a.second.used < b.second.used; });
    layouts_.erase(oldest);
}

int LogView::inkReachOf(const QTextLayout &layout)
{
    // The glyphs' ink boxes against the rows they stand in; a pixel more for
    // the rounding of the baseline and a vertical sub-pixel filter.
    const qreal bottom = heightOfLayout(layout);
    qreal reach = 0.0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF ink = font.boundingRect(glyphs[i]).translated(positions[i]);
            if (ink.isEmpty())
                continue;
            reach = qMax(reach, qMax(-ink.top(), ink.bottom() - bottom));
        }
    }
    return static_cast<int>(std::ceil(reach)) + 1;
}

int LogView::reachOf(const QTextLayout &layout)
{
    const QString &text = layout.text();
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
    if (!plain)
        return inkReachOf(layout);
    if (asciiReach_ < 0) {
        QString all;
        for (char16_t c = u' '; c <= u'~'; ++c)
            all += QChar(c);
        QTextLayout sample(all, font());
        sample.beginLayout();
        sample.createLine().setLineWidth(1e6);
        sample.endLayout();
        asciiReach_ = inkReachOf(sample);
    }
    return asciiReach_;
}

qsizetype LogView::topShowing(qsizetype line)
{
    const qreal room = viewport()->height() - 2 * kMargin;
    qreal used = heightOf(line);
    qsizetype top = line;
    while (top > 0) {
        const qreal above = heightOf(top - 1);
        if (used + above > room)
            break;
        used += above;
        --top;
    }
    return top;
}

void LogView::setTop(qsizetype line)
{
    verticalScrollBar()->setValue(static_cast<int>(line));
}

void LogView::refresh()
{
    const qsizetype oldTop = topLine();
    const qsizetype last = store_.lineCount() - 1;
    const qsizetype maximum = topShowing(last);
    QScrollBar *bar = verticalScrollBar();
    scrolling_ = true;
    bar_->startFollowing();
    bar->setRange(0, static_cast<int>(maximum));
    bar->setPageStep(static_cast<int>(qMax<qsizetype>(1, last - maximum)));
    if (following_)
        bar->setValue(bar->maximum());
    scrolling_ = false;
    bar_->endFollowing();
    showChanges(oldTop);
    // A drag held past the bottom edge that stopped at the log's end goes on
    // to the lines that came in.
    if (mouseSelecting_ && !edgeTimer_.isActive() && dragPoint_.y() >= viewport()->height())
        edgeTimer_.start(0);
}

// Lines before the last one held at the last update are as they were, so the
// ones still in sight keep their pixels, moved up by whole pixels when the
// view followed new lines; only the last line then and those after it are
// drawn anew. Anything else draws the whole view.
void LogView::showChanges(qsizetype oldTop)
{
    const qsizetype top = topLine();
    const qsizetype changed = shownLines_ - 1;
    shownLines_ = store_.lineCount();
    const int height = viewport()->height();
    if (std::exchange(redrawAll_, false) || top < oldTop || changed < top) {
        viewport()->update();
        return;
    }
    qreal shift = 0.0;
    for (qsizetype line = oldTop; line < top && shift < height; ++line)
        shift += heightOf(line);
    if (shift >= height || shift != std::floor(shift)) {
        viewport()->update();
        return;
    }
    qreal y = kMargin;
    for (qsizetype line = top; line < changed && y < height; ++line)
        y += heightOf(line);
    if (shift > 0) {
        viewport()->scroll(0, -static_cast<int>(shift));
        // The top margin shows no line, but ink of the lines moved out of
        // sight may reach into it and past it.
        viewport()->update(0, 0, viewport()->width(), kMargin + inkReach_);
    }
    if (y < height) {
        // The new ink may reach up into the line before.
        const int from = static_cast<int>(std::floor(y)) - inkReach_;
        viewport()->update(0, from, viewport()->width(), height - from);
    }
}

void LogView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QPalette &colours = palette();
    const QColor text = colours.color(QPalette::Text);
    const Pos from = qMin(anchor_, cursor_), to = qMax(anchor_, cursor_);
    // Lines whose ink does not reach the area to paint are only measured.
    const QRect area = event->rect();
    const auto bottom = [&] { return qMin<qreal>(viewport()->height(), area.bottom() + 1 + inkReach_); };
    qreal y = kMargin;
    for (qsizetype line = topLine(); line < store_.lineCount() && y < bottom(); ++line) {
        KeptLayout &kept = keptOf(line);
        QTextLayout &layout = *kept.layout;
        const qreal height = kept.height;
        if (y + height + inkReach_ < area.top()) {
            y += height;
            continue;
        }
        QList<QTextLayout::FormatRange> selection;
        if (from != to && line >= from.line && line <= to.line) {
            const qsizetype start = line == from.line ? from.column : 0;
            const qsizetype end = line == to.line ? to.column : layout.text().size() + 1;
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(start);
            range.length = static_cast<int>(end - start);
            range.format.setBackground(colours.brush(QPalette::Highlight));
            range.format.setForeground(colours.brush(QPalette::HighlightedText));
            selection << range;
        }
        const QPointF at(kMargin, y);
        painter.setPen(text);
        layout.draw(&painter, at, selection);
        if (hasFocus() && line == cursor_.line)
            layout.drawCursor(&painter, at, static_cast<int>(cursor_.column));
        y += height;
    }
}

void LogView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    forgetLayouts();
    refresh();
}

void LogView::scrollContentsBy(int, int)
{
    // The bar counts lines of different heights: draw the view anew, unless
    // the view moves it to follow new lines, and shows the change itself.
    if (!scrolling_)
        viewport()->update();
}

void LogView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        asciiReach_ = -1;
        inkReach_ = 1;
        forgetLayouts();
        refresh();
    }
}

void LogView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

QString LogView::selectedText() const
{
    const Pos from = qMin(anchor_, cursor_), to = qMax(anchor_, cursor_);
    QString text;
    for (qsizetype line = from.line; line <= to.line && from != to; ++line) {
        const QString whole = store_.line(line);
        const qsizetype start = line == from.line ? from.column : 0;
        const qsizetype end = line == to.line ? to.column : whole.size();
        text += whole.mid(start, end - start);
        if (line != to.line)
            text += QLatin1Char('\n');
    }
    return text;
}

void LogView::selectAll()
{
    anchor_ = {};
    const qsizetype last = store_.lineCount() - 1;
    cursor_ = {last, store_.line(last).size()};
    viewport()->update();
}

void LogView::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

LogView::Pos LogView::clamped(Pos at) const
{
    at.line = qBound<qsizetype>(0, at.line, store_.lineCount() - 1);
    at.column = qBound<qsizetype>(0, at.column, store_.line(at.line).size());
    return at;
}

void LogView::select(Pos anchor, Pos cursor, qsizetype show)
{
    anchor_ = clamped(anchor);
    cursor_ = clamped(cursor);
    show = qBound<qsizetype>(0, show, store_.lineCount() - 1);
    if (show < topLine())
        setTop(show);
    else if (show > topLine() && topShowing(show) > topLine())
        setTop(topShowing(show));
    viewport()->update();
}

void LogView::moveCursor(Pos to, bool select)
{
    to = clamped(to);
    this->select(select ? anchor_ : to, to, to.line);
}

void LogView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    for (const KeyStep &k : kKeySteps) {
        if (!event->matches(k.key))
            continue;
        Pos to = cursor_;
        const qsizetype page = qMax<qsizetype>(1, verticalScrollBar()->pageStep());
        switch (k.step) {
        case Step::CharBack:
            if (to.column > 0)
                --to.column;
            else if (to.line > 0)
                to = {to.line - 1, store_.line(to.line - 1).size()};
            break;
        case Step::CharOn:
            if (to.column < store_.line(to.line).size())
                ++to.column;
            else if (to.line + 1 < store_.lineCount())
                to = {to.line + 1, 0};
            break;
        case Step::WordBack:
            if (to.column == 0 && to.line > 0)
                to = {to.line - 1, store_.line(to.line - 1).size()};
            else
                to.column = layoutOf(to.line).previousCursorPosition(static_cast<int>(to.column), QTextLayout::SkipWords);
            break;
        case Step::WordOn:
            if (to.column >= store_.line(to.line).size() && to.line + 1 < store_.lineCount())
                to = {to.line + 1, 0};
            else
                to.column = layoutOf(to.line).nextCursorPosition(static_cast<int>(to.column), QTextLayout::SkipWords);
            break;
        case Step::LineUp: to.line -= 1; break;
        case Step::LineDown: to.line += 1; break;
        case Step::LineStart: to.column = 0; break;
        case Step::LineEnd: to.column = store_.line(to.line).size(); break;
        case Step::PageUp: to.line -= page; break;
        case Step::PageDown: to.line += page; break;
        case Step::First: to = {}; break;
        case Step::Last: to = {store_.lineCount() - 1, store_.line(store_.lineCount() - 1).size()}; break;
        }
        moveCursor(to, k.select);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

LogView::Pos LogView::positionAt(QPoint point)
{
    qreal y = point.y() - kMargin;
    const qreal x = point.x() - kMargin;
    qsizetype line = topLine();
    if (y < 0)
        return {line, 0};
    for (; line < store_.lineCount(); ++line) {
        QTextLayout &layout = layoutOf(line);
        const qreal height = qMax<qreal>(1.0, heightOfLayout(layout));
        if (y < height) {
            for (int r = 0; r < layout.lineCount(); ++r) {
                const QTextLine row = layout.lineAt(r);
                if (y < row.y() + row.height() || r == layout.lineCount() - 1)
                    return {line, row.xToCursor(x)};
            }
            return {line, 0};
        }
        y -= height;
    }
    const qsizetype last = store_.lineCount() - 1;
    return {last, store_.line(last).size()};
}

std::pair<qsizetype, qsizetype> LogView::wordAt(Pos at) const
{
    QTextDocument line(store_.line(at.line));
    QTextCursor cursor(&line);
    cursor.setPosition(static_cast<int>(qBound<qsizetype>(0, at.column, qsizetype(line.characterCount()) - 1)));
    cursor.select(QTextCursor::WordUnderCursor);
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

LogView::Pos LogView::afterLine(qsizetype line) const
{
    if (line + 1 < store_.lineCount())
        return {line + 1, 0};
    return {line, store_.line(line).size()};
}

LogView::Pos LogView::edgePosition(bool top, int x)
{
    qsizetype line = topLine();
    qreal y = kMargin;
    const qreal bottom = viewport()->height() - kMargin;
    while (!top && line + 1 < store_.lineCount() && y + heightOf(line) + heightOf(line + 1) <= bottom)
        y += heightOf(line++);
    // The first line's first row, or the last line's last.
    return positionAt(QPoint(x, static_cast<int>(top ? y : y + heightOf(line) - 1)));
}

bool LogView::event(QEvent *event)
{
    // Behind a modal box the release never comes.
    if (event->type() == QEvent::WindowBlocked)
        endDrag();
    return QAbstractScrollArea::event(event);
}

void LogView::press(QMouseEvent *event, bool doubleClick)
{
    const QPoint at = event->position().toPoint();
    mouseSelecting_ = true;
    dragPoint_ = at;
    const Pos place = positionAt(at);
    // Soon and near a double-click, as Qt tells a double-click.
    const int near = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    const bool third = sinceDoubleClick_.isValid()
                       && !sinceDoubleClick_.hasExpired(QGuiApplication::styleHints()->mouseDoubleClickInterval())
                       && qAbs(at.x() - doubleClickAt_.x()) <= near && qAbs(at.y() - doubleClickAt_.y()) <= near;
    sinceDoubleClick_.invalidate();
    if (third) {
        unit_ = Unit::Line;
        unitStart_ = {place.line, 0};
        unitEnd_ = afterLine(place.line);
        select(unitStart_, unitEnd_, place.line);
    } else if (doubleClick) {
        unit_ = Unit::Word;
        const auto [start, end] = wordAt(place);
        unitStart_ = {place.line, start};
        unitEnd_ = {place.line, end};
        select(unitStart_, unitEnd_, place.line);
        sinceDoubleClick_.start();
        doubleClickAt_ = at;
    } else {
        unit_ = Unit::Character;
        moveCursor(place, event->modifiers() & Qt::ShiftModifier);
    }
}

void LogView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    press(event, false);
}

void LogView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    press(event, true);
}

void LogView::dragTo(Pos at)
{
    at = clamped(at);
    if (unit_ == Unit::Character) {
        select(anchor_, at, at.line);
    } else if (at < unitStart_) {
        const Pos start = unit_ == Unit::Line ? Pos{at.line, 0} : Pos{at.line, wordAt(at).first};
        select(unitEnd_, start, at.line);
    } else if (unitEnd_ < at) {
        const Pos end = unit_ == Unit::Line ? afterLine(at.line) : Pos{at.line, wordAt(at).second};
        select(unitStart_, end, at.line);
    } else {
        select(unitStart_, unitEnd_, at.line);
    }
}

void LogView::stepPastEdge()
{
    const int y = dragPoint_.y();
    const int height = viewport()->height();
    const bool up = y < 0;
    if (!mouseSelecting_ || (!up && y < height)) {
        edgeTimer_.stop();
        return;
    }
    setTop(topLine() + (up ? -1 : 1));
    dragTo(edgePosition(up, dragPoint_.x()));
    if (topLine() == (up ? 0 : verticalScrollBar()->maximum())) {
        edgeTimer_.stop();
        return;
    }
    // As Qt's text areas pace it: a step every 100 ms up to 7 pixels past
    // the edge, and sooner with the square of the distance beyond.
    const int past = qMax(7, up ? -y : y - height + 1);
    edgeTimer_.start(4900 / (past * past));
}

void LogView::endDrag()
{
    if (!std::exchange(mouseSelecting_, false))
        return;
    edgeTimer_.stop();
    // As Qt's own text areas do on X11: a middle click in another program
    // pastes what the mouse selected here.
    QClipboard *clipboard = QApplication::clipboard();
    const QString text = selectedText();
    if (clipboard->supportsSelection() && !text.isEmpty())
        clipboard->setText(text, QClipboard::Selection);
}

void LogView::mouseMoveEvent(QMouseEvent *event)
{
    if (!mouseSelecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    dragPoint_ = event->position().toPoint();
    // Past an edge the view scrolls a line at once, and on while held there.
    if (dragPoint_.y() < 0 || dragPoint_.y() >= viewport()->height()) {
        stepPastEdge();
        return;
    }
    edgeTimer_.stop();
    dragTo(positionAt(dragPoint_));
}

void LogView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !mouseSelecting_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    endDrag();
}

void LogView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(QStringLiteral("Copy"), this, &LogView::copy);
    copyAction->setEnabled(anchor_ != cursor_);
    menu.addAction(QStringLiteral("Select All"), this, &LogView::selectAll);
    menu.exec(event->globalPos());
}
