#pragma once

#include "ui/framepacer.h"
#include "ui/logstore.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <memory>
#include <unordered_map>
#include <utility>

class QTextLayout;
class LineScrollBar;

// A read-only view of a long, growing log: a bordered, focusable text area
// with a vertical scroll bar whose lines wrap at its width. Only the lines in
// sight are laid out, so its cost does not grow with the log. Text reaches the
// store at once; the view catches up at the display's pace, and keeps the
// newest line in sight unless the user scrolled back. Selection by mouse and
// keyboard as in Qt's own text areas (words by a double-click, lines by a
// triple-click, a drag held past an edge scrolls on), and copy; where the
// desktop has a primary selection, what the mouse selects goes there too.
class LogView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit LogView(QWidget *parent = nullptr);
    ~LogView() override;

    // Text as given; a line end ends a line, text without one continues it.
    void append(QStringView text);
    void clear();

    QString toPlainText() const { return store_.text(); }
    const LogStore &store() const { return store_; }

    QString selectedText() const;
    void selectAll();
    void copy() const;

    // The scroll bar counts lines: its value is the line at the top.
    int topLine() const;
    bool followsNewest() const { return following_; }
    FramePacer &pacer() { return pacer_; }
    // Paces the scroll bar's repaints while the view follows new lines.
    FramePacer &scrollBarPacer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Pos
    {
        qsizetype line = 0;
        qsizetype column = 0;
        auto operator<=>(const Pos &) const = default;
    };
    // What a drag extends the selection by: what the press that began it selected.
    enum class Unit { Character, Word, Line };

    // A laid-out line; kept by its text: a log repeats its lines, and a text
    // laid out once is drawn again wherever it shows. A new text pushes out
    // the one used longest ago.
    struct KeptLayout
    {
        std::unique_ptr<QTextLayout> layout;
        qreal height = 1.0; // of all its rows, a pixel at least
        quint64 used = 0; // when it was used last
    };

    void refresh();
    void showChanges(qsizetype oldTop);
    KeptLayout &keptOf(qsizetype line);
    QTextLayout &layoutOf(qsizetype line) { return *keptOf(line).layout; }
    qreal heightOf(qsizetype line) { return keptOf(line).height; }
    static qreal heightOfLayout(const QTextLayout &layout);
    int reachOf(const QTextLayout &layout);
    static int inkReachOf(const QTextLayout &layout);
    // The top line at which `line` is the last one wholly in sight.
    qsizetype topShowing(qsizetype line);
    void setTop(qsizetype line);
    Pos positionAt(QPoint point);
    // The place nearest `x` on the first or the last line wholly in sight.
    Pos edgePosition(bool top, int x);
    Pos clamped(Pos at) const;
    // The word under `at`, as Qt's text areas take it: its start and end.
    std::pair<qsizetype, qsizetype> wordAt(Pos at) const;
    // The start of the line after `line`, or the log's end.
    Pos afterLine(qsizetype line) const;
    // Selects from `anchor` to `cursor` and brings the line `show` into sight.
    void select(Pos anchor, Pos cursor, qsizetype show);
    void moveCursor(Pos to, bool select);
    void press(QMouseEvent *event, bool doubleClick);
    void dragTo(Pos at);
    // While a drag is held past the top or bottom edge: one line further,
    // the selection along, and the next step sooner the further the pointer.
    void stepPastEdge();
    // The drag ends, by the release or a box that takes it: what it selected
    // goes to the primary selection.
    void endDrag();
    void forgetLayouts();
    void forgetOldestLayout();

    LogStore store_;
    FramePacer pacer_;
    LineScrollBar *bar_ = nullptr;
    bool following_ = true;
    bool scrolling_ = false;
    bool mouseSelecting_ = false;
    Pos anchor_, cursor_;
    Unit unit_ = Unit::Character;
    // The word or line the drag began with: it stays selected.
    Pos unitStart_, unitEnd_;
    // Since the last double-click, and where: a press soon and near it selects a line.
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickAt_;
    // The pointer's place at the press or the last move of a drag: a drag
    // held past an edge goes on from there without further moves.
    QPoint dragPoint_;
    QTimer edgeTimer_;
    std::unordered_map<QString, KeptLayout> layouts_;
    // The reach of every plain ASCII text in the view's font, worked out once
    // a font; and the most any text laid out in it reaches, which a partial
    // repaint must take in.
    int asciiReach_ = -1;
    int inkReach_ = 1;
    quint64 uses_ = 0;
    // What the view was last brought up to date with: the lines then held,
    // and whether everything must be drawn anew.
    qsizetype shownLines_ = 0;
    bool redrawAll_ = true;
};
