#include "ui/logview.h"
#include "testmain.h"

#include <QClipboard>
#include <QDialog>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <cmath>
#include <functional>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOGVIEW_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(LOGVIEW_TEST_ASAN)
#include <sanitizer/allocator_interface.h>
#endif

namespace {

QString numbered(int from, int to, const QString &tail = QString())
{
    QString text;
    for (int i = from; i < to; ++i)
        text += QStringLiteral("line %1%2\n").arg(i).arg(tail);
    return text;
}

// Lines whose letters all stay within the x-height (no digits, no i or t),
// so that every line has rows without ink above its letters.
QStringList xHeightLines(int count, int from = 0)
{
    static const QStringList words{
        QStringLiteral("ocean"), QStringLiteral("waves"), QStringLiteral("snow"),  QStringLiteral("cover"),
        QStringLiteral("some"),  QStringLiteral("more"),  QStringLiteral("seven"), QStringLiteral("oars"),
        QStringLiteral("moon"),  QStringLiteral("canoe"), QStringLiteral("across"), QStringLiteral("census"),
        QStringLiteral("newer"), QStringLiteral("rover"), QStringLiteral("sauce")};
    const qsizetype n = words.size();
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines << words[i % n] + QLatin1Char(' ') + words[(3 * i + 1) % n] + QLatin1Char(' ') + words[(7 * i + 2) % n];
    return lines;
}

// A place between two characters of a log: its line, and the characters of
// that line before it.
struct Place
{
    int line = 0;
    int column = 0;
    auto operator<=>(const Place &) const = default;
};

// The text a selection between two places holds.
QString between(const QStringList &lines, Place a, Place b)
{
    const Place from = qMin(a, b), to = qMax(a, b);
    if (from.line == to.line)
        return lines[from.line].mid(from.column, to.column - from.column);
    QStringList parts{lines[from.line].mid(from.column)};
    parts << lines.mid(from.line + 1, to.line - from.line - 1) << lines[to.line].left(to.column);
    return parts.join(QLatin1Char('\n'));
}

// A line as the log shows a message sent to a controller.
QString statusLine()
{
    return QStringLiteral("-> (KRV1) C:003 D:0x2A D:17");
}

// Fixed-width lines of a long log, each told apart by its number.
QStringList entries(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("entry %1 of the log").arg(i, 3, 10, QLatin1Char('0'));
    return lines;
}

// A place in sight: the line, the row of it when it wraps, and the
// characters of that row before it. A line may also be the first or the
// last wholly in sight, found once the view has moved.
struct Spot
{
    int line = 0;
    int row = 0;
    int column = 0;
    auto operator<=>(const Spot &) const = default;
};
constexpr int kFirstInSight = -1, kLastInSight = -2;

struct Gesture
{
    enum Kind {
        Click,
        ShiftClick,
        ShiftRight,
        Press,
        DoubleClick, // a click, then the second press of a double-click, held
        MoveTo,
        PastTop, // one move past the edge
        PastBottom,
        HoldPastTop, // one move past the edge, then the pointer held still there
        HoldPastBottom,
        Arrive, // new lines come in
        Box, // a modal box opens, and closes a while later
        Pause, // longer than a double-click takes
        Release
    } kind;
    Spot at; // of the clicks, the presses and the moves
};

// Heap bytes in use; the sanitizer keeps its own heap, which glibc does not see.
size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(LOGVIEW_TEST_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

using Step = std::function<void(LogView &)>;

Step add(const QString &text)
{
    return [text](LogView &view) { view.append(text); };
}

void be16(QByteArray &bytes, int value)
{
    bytes.append(char((value >> 8) & 0xff));
    bytes.append(char(value & 0xff));
}

void be32(QByteArray &bytes, quint32 value)
{
    be16(bytes, int(value >> 16));
    be16(bytes, int(value & 0xffff));
}

// A TrueType font whose every printable ASCII glyph but the space is a bar
// reaching 0.4 em above and below the line box its metrics give: plain text
// whose ink reaches past its line much further than any installed font's.
QByteArray tallInkFont()
{
    constexpr int em = 1000, ascent = 600, descent = 200, advance = 600;
    constexpr int left = 100, right = 500, top = ascent + 400, bottom = -descent - 400;
    constexpr int glyphs = 3; // none, the space, the bar
    QByteArray head;
    be32(head, 0x00010000);
    be32(head, 0x00010000);
    be32(head, 0); // checksum adjustment, which FreeType does not check
    be32(head, 0x5F0F3CF5);
    be16(head, 0x0003);
    be16(head, em);
    head.append(16, '\0'); // created, modified
    for (int v : {left, bottom, right, top, 0, 6, 2, 0, 0}) // box, style, smallest size, direction, short offsets
        be16(head, v);
    QByteArray hhea;
    be32(hhea, 0x00010000);
    for (int v : {ascent, -descent, 0, advance, 0, advance - right, right, 1, 0, 0, 0, 0, 0, 0, 0, glyphs})
        be16(hhea, v);
    QByteArray maxp;
    be32(maxp, 0x00010000);
    for (int v : {glyphs, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})
        be16(maxp, v);
    QByteArray hmtx;
    for (int v : {advance, 0, advance, 0, advance, left})
        be16(hmtx, v);
    QByteArray glyf;
    // One contour, clockwise, four points on the curve given as 16-bit steps.
    for (int v : {1, left, bottom, right, top, 3, 0})
        be16(glyf, v);
    glyf.append(4, '\x01');
    for (int v : {left, 0, right - left, 0, bottom, top - bottom, 0, bottom - top})
        be16(glyf, v);
    QByteArray loca;
    for (int v : {0, 0, 0, int(glyf.size() / 2)})
        be16(loca, v);
    // Format 4: the space to glyph 1, '!' to '~' to glyph 2 through the glyph
    // array that follows the range offsets, and the closing segment.
    QByteArray cmap;
    for (int v : {0, 1, 3, 1})
        be16(cmap, v);
    be32(cmap, 12);
    constexpr int bars = 0x7e - 0x21 + 1;
    for (int v : {4, 40 + 2 * bars, 0, 6, 4, 1, 2, 0x20, 0x7e, 0xffff, 0, 0x20, 0x21, 0xffff,
                  1 - 0x20, 0, 1, 0, 4, 0})
        be16(cmap, v);
    for (int i = 0; i < bars; ++i)
        be16(cmap, 2);
    QByteArray name;
    const QList<std::pair<int, QString>> names{{1, QStringLiteral("Orvanel Tall Ink")},
                                               {2, QStringLiteral("Regular")},
                                               {4, QStringLiteral("Orvanel Tall Ink")},
                                               {6, QStringLiteral("OrvanelTallInk")}};
    QByteArray strings;
    be16(name, 0);
    be16(name, int(names.size()));
    be16(name, int(6 + 12 * names.size()));
    for (const auto &[id, text] : names) {
        for (int v : {3, 1, 0x409, id, int(text.size() * 2), int(strings.size())})
            be16(name, v);
        for (QChar c : text)
            be16(strings, c.unicode());
    }
    name += strings;
    QByteArray post;
    be32(post, 0x00030000);
    be32(post, 0);
    be16(post, -100);
    be16(post, 50);
    post.append(20, '\0');

    const QList<std::pair<QByteArray, QByteArray>> tables{{"cmap", cmap}, {"glyf", glyf}, {"head", head},
                                                          {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca},
                                                          {"maxp", maxp}, {"name", name}, {"post", post}};
    QByteArray font;
    be32(font, 0x00010000);
    for (int v : {int(tables.size()), 128, 3, int(tables.size()) * 16 - 128})
        be16(font, v);
    QByteArray data;
    const int start = 12 + 16 * int(tables.size());
    for (auto [tag, table] : tables) {
        const int length = int(table.size());
        table.append((4 - length % 4) % 4, '\0');
        quint32 sum = 0;
        for (qsizetype i = 0; i < table.size(); i += 4)
            sum += quint32(uchar(table[i])) << 24 | quint32(uchar(table[i + 1])) << 16
                   | quint32(uchar(table[i + 2])) << 8 | quint32(uchar(table[i + 3]));
        font += tag;
        be32(font, sum);
        be32(font, quint32(start + data.size()));
        be32(font, quint32(length));
        data += table;
    }
    return font + data;
}

// The part of a line the selection covers: between two columns of its text,
// and past its end when the selection takes in its line end.
struct Span
{
    int line;
    int from, to;
    bool lineEnd;
};

// Where a plain text area puts its lines and the places between characters,
// worked out from the font alone: lines stand one under the other from a
// 4-pixel margin, each as high as the font's ascent and descent, rounded up.
struct TextPlaces
{
    explicit TextPlaces(const QFont &font)
        : metrics(font)
        , height(int(std::ceil(metrics.height())))
    {
    }
    static constexpr int margin = 4;
    QFontMetricsF metrics;
    int height;

    int top(int line) const { return margin + line * height; }
    qreal x(const QString &text, int column) const { return margin + metrics.horizontalAdvance(text.left(column)); }
    // Lines wholly in sight in a text area of that height.
    int inSight(int areaHeight) const { return (areaHeight - 2 * margin) / height; }
    // A pixel right of the place before `column`, in the middle of the line
    // in sight `line` places down, row `row`: where a click puts the cursor
    // at that place.
    QPoint at(const QString &text, int column, int line, int row = 0) const
    {
        return QPoint(int(x(text, column)) + 1, top(line) + row * height + height / 2);
    }
};

// The bounds of the pixels in which two pictures of the same size differ.
QRect differing(const QImage &a, const QImage &b)
{
    QRect bounds;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Span)
Q_DECLARE_METATYPE(Spot)
Q_DECLARE_METATYPE(Gesture)

class LogViewTest : public QObject
{
    Q_OBJECT

    // The view in a window, after a line edit from which Tab goes to it.
    std::unique_ptr<QWidget> window;
    LogView *view = nullptr;
    QLineEdit *before = nullptr;

    // The pacer's clock stands still, so held frames run only on flush().
    void settle()
    {
        view->pacer().flush();
        QCoreApplication::processEvents();
    }

    // The pixel ratio of the screen the view is on. The tests' platform has one
    // screen of ratio 1: at another ratio the view is painted whole onto an
    // image of that ratio, as on a screen of it after the move.
    qreal ratio = 1.0;
    QImage paintedAt(QWidget *area) const
    {
        // The size of the view's own area: one not yet shown gets its size
        // only as it is drawn.
        QImage image(view->viewport()->size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        area->render(&image);
        return image;
    }

    // The text area as the window shows it, kept pixels and all; at a pixel
    // ratio other than the screen's, as a paint of the whole area at that
    // ratio gives it.
    QImage shown() const
    {
        QWidget *area = view->viewport();
        if (ratio != 1.0)
            return paintedAt(area);
        const QPoint at = area->mapTo(window.get(), QPoint());
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), area->width(), area->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // A new view of the same size, font, palette, text, place and selection
    // (one made by Select All), drawn whole.
    QImage fresh() const
    {
        LogView other;
        other.setPalette(view->palette());
        other.resize(view->size());
        other.setFont(view->font());
        const QString text = view->toPlainText(), selected = view->selectedText();
        other.append(selected);
        if (!selected.isEmpty())
            other.selectAll();
        other.append(text.mid(selected.size()));
        other.pacer().flush();
        if (!view->followsNewest())
            other.verticalScrollBar()->setValue(view->topLine());
        if (ratio != 1.0)
            return paintedAt(other.viewport());
        return other.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Grey text on white: every pixel of its text has red, green and blue of
    // 128 or more.
    QPalette greyOnWhite() const
    {
        QPalette colours = view->palette();
        colours.setColor(QPalette::Base, Qt::white);
        colours.setColor(QPalette::Text, QColor(128, 128, 128));
        return colours;
    }

    // The view as shown once the focus went back to the line edit before it.
    QImage shownUnfocused()
    {
        before->setFocus();
        settle();
        return shown();
    }

    bool activated()
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    // The cursor, found as what differs between the view with and without
    // the focus: a bar at least half a line high within the rows of a line
    // whose top is `top`, within a pixel of `x`.
    void cursorShowsAt(const QImage &focused, const QImage &unfocused, qreal x, int top, const QString &what)
    {
        const int height = TextPlaces(view->font()).height;
        const QRect bar = differing(focused, unfocused);
        const QString seen = QStringLiteral("%1 (x %2, y %3 to %4) seen at %5,%6 %7 x %8")
                                 .arg(what)
                                 .arg(x, 0, 'f', 1)
                                 .arg(top)
                                 .arg(top + height - 1)
                                 .arg(bar.x())
                                 .arg(bar.y())
                                 .arg(bar.width())
                                 .arg(bar.height());
        QVERIFY2(!bar.isEmpty(), qPrintable(seen));
        QVERIFY2(bar.left() >= std::floor(x) - 1 && bar.right() <= std::floor(x) + 1, qPrintable(seen));
        QVERIFY2(bar.top() >= top - 1 && bar.bottom() <= top + height, qPrintable(seen));
        QVERIFY2(bar.height() >= height / 2, qPrintable(seen));
    }

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        before = new QLineEdit(window.get());
        before->setGeometry(0, 0, 396, 24);
        view = new LogView(window.get());
        view->setGeometry(0, 30, 396, 560);
        ratio = 1.0;
        window->resize(396, 590);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const qint64 now = view->pacer().clock() + 1000;
        view->pacer().clock = [now] { return now; };
    }
    void cleanup()
    {
        window.reset();
        view = nullptr;
        before = nullptr;
    }

    void appendReachesTheStoreAtOncePaintingWaits()
    {
        view->append(QStringLiteral("first\n")); // a quiet view shows at once
        QVERIFY(!view->pacer().pending());
        view->append(QStringLiteral("second "));
        view->append(QStringLiteral("continued\n"));
        QCOMPARE(view->toPlainText(), QStringLiteral("first\nsecond continued\n"));
        QVERIFY(view->pacer().pending());
        settle();
        QVERIFY(!view->pacer().pending());
    }

    void followsNewestUnlessScrolledBack()
    {
        QScrollBar *bar = view->verticalScrollBar();
        view->append(numbered(0, 300));
        settle();
        QVERIFY(bar->maximum() > 200);
        QCOMPARE(bar->value(), bar->maximum());

        view->append(numbered(300, 310));
        settle();
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(view->followsNewest());

        bar->setValue(10); // the user scrolls back to read
        view->append(numbered(310, 320));
        settle();
        QCOMPARE(view->topLine(), 10);
        QVERIFY(bar->maximum() > 10);

        bar->setValue(bar->maximum()); // and down again
        view->append(numbered(320, 330));
        settle();
        QCOMPARE(bar->value(), bar->maximum());
    }

    // The view keeps the pixels of lines that stay in sight, draws only what
    // changed and lays out a text once: after every frame it must show
    // exactly what a new view drawn whole shows.
    void showsWhatAFreshPaintShows_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        const QString wide(150, QLatin1Char('w'));
        QList<Step> following{add(numbered(0, 60))};
        for (int i = 60; i < 100; i += 3)
            following << add(numbered(i, i + 3));
        QTest::newRow("following new lines") << following;
        QList<Step> repeating;
        for (int i = 0; i < 12; ++i)
            repeating << add(QStringLiteral("status %1\nstatus %2\nstatus 0\n").arg(i % 3).arg(i % 2));
        QTest::newRow("following repeated lines") << repeating;
        // Far more texts come into sight than are kept: those used longest ago
        // are forgotten, and laid out again when they come back.
        const auto scrollTo = [](int top) { return [top](LogView &v) { v.verticalScrollBar()->setValue(top); }; };
        QList<Step> forgetting{add(numbered(0, 1000))};
        for (int top = 0; top <= 950; top += 50)
            forgetting << scrollTo(top);
        forgetting << scrollTo(0) << add(numbered(1000, 1001));
        QTest::newRow("texts pushed out") << forgetting;
        QTest::newRow("a line goes on") << QList<Step>{add(numbered(0, 50)), add(QStringLiteral("abc")),
                                                       add(QStringLiteral("def")), add(QStringLiteral("\nghi\n")),
                                                       add(QStringLiteral("jkl"))};
        QTest::newRow("wrapped lines")
            << QList<Step>{add(numbered(0, 30, wide)), add(numbered(30, 31, wide)), add(numbered(31, 33)),
                           add(numbered(33, 35, wide)), add(QStringLiteral("part ") + wide),
                           add(QStringLiteral("more\n"))};
        QTest::newRow("more than a view at once")
            << QList<Step>{add(numbered(0, 50)), add(numbered(50, 150)), add(numbered(150, 152))};
        QTest::newRow("scrolled back") << QList<Step>{add(numbered(0, 100)),
                                                      [](LogView &v) { v.verticalScrollBar()->setValue(20); },
                                                      add(numbered(100, 110)),
                                                      [](LogView &v) { v.verticalScrollBar()->setValue(21); },
                                                      add(numbered(110, 112))};
        QTest::newRow("few lines, no scrolling")
            << QList<Step>{add(numbered(0, 3)), add(numbered(3, 5)), add(QStringLiteral("x")), add(numbered(5, 6))};
        QTest::newRow("clear") << QList<Step>{add(numbered(0, 100)), [](LogView &v) { v.clear(); },
                                              add(numbered(0, 3)), add(numbered(3, 5))};
        QTest::newRow("resize") << QList<Step>{add(numbered(0, 100, wide)), [](LogView &v) { v.resize(300, 400); },
                                               add(numbered(100, 103, wide)),
                                               [](LogView &v) { v.resize(396, 560); }, add(numbered(103, 104))};
        QTest::newRow("font") << QList<Step>{add(numbered(0, 100)),
                                             [](LogView &v) {
                                                 QFont big = v.font();
                                                 big.setPointSize(big.pointSize() + 5);
                                                 v.setFont(big);
                                             },
                                             add(numbered(100, 103))};
        // A font whose plain text reaches much further past its lines than
        // the one before: the strips repainted as lines come in, and those of
        // a window uncovered, must take in the new reach.
        QTest::newRow("font with ink past the lines")
            << QList<Step>{add(numbered(0, 100)),
                           [](LogView &v) {
                               const int id = QFontDatabase::addApplicationFontFromData(tallInkFont());
                               QVERIFY(id >= 0);
                               QFont tall(QFontDatabase::applicationFontFamilies(id).value(0));
                               tall.setPixelSize(20);
                               v.setFont(tall);
                           },
                           add(numbered(100, 103)),
                           [](LogView &v) {
                               for (int top = 0; top < v.viewport()->height(); top += 3)
                                   v.viewport()->repaint(0, top, v.viewport()->width(), 2);
                           },
                           add(numbered(103, 104))};
        // Moved to a screen of another pixel ratio after its lines were drawn
        // more than once at ratio 1: none shows as drawn for ratio 1.
        QTest::newRow("ratio 1, then 2")
            << QList<Step>{add(QStringLiteral("status 1\n").repeated(60)),
                           [](LogView &v) { v.viewport()->repaint(); },
                           [this](LogView &) { ratio = 2.0; },
                           add(QStringLiteral("status 1\nstatus 2\n"))};
        QTest::newRow("selection while following")
            << QList<Step>{add(numbered(0, 100)), [](LogView &v) { v.selectAll(); }, add(numbered(100, 103)),
                           add(numbered(103, 106))};
        QTest::newRow("colours") << QList<Step>{add(numbered(0, 100)),
                                                [](LogView &v) {
                                                    QPalette colours = v.palette();
                                                    colours.setColor(QPalette::Text, Qt::darkRed);
                                                    colours.setColor(QPalette::Base, Qt::yellow);
                                                    v.setPalette(colours);
                                                },
                                                add(numbered(100, 103))};
        // Stacked marks put ink far above and below a line's box in any font;
        // the plain lines drawn around them must not cut it off.
        const QString over = QStringLiteral("over x\u0301\u0301\u0301\u0301\n");
        const QString under = QStringLiteral("under x\u0323\u0323\u0323\u0323\n");
        const QString plain = QStringLiteral("plain\n");
        QList<Step> past{add(numbered(0, 40) + plain + plain)};
        for (int i = 0; i < 6; ++i)
            past << add(under) << add(plain) << add(over) << add(plain) << add(plain + plain);
        // Strips of the view painted one by one, as parts of a window uncovered.
        past << [](LogView &v) {
            for (int top = 0; top < v.viewport()->height(); top += 3)
                v.viewport()->repaint(0, top, v.viewport()->width(), 2);
        };
        past << [](LogView &v) { v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum() - 7); }
             << [](LogView &v) { v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum()); }
             << add(plain + under + plain + plain + over + plain);
        QTest::newRow("ink past the lines") << past;
        QTest::newRow("part of the view waits for a paint")
            << QList<Step>{add(numbered(0, 100)),
                           [](LogView &v) {
                               v.append(numbered(100, 102));
                               v.viewport()->update(0, 200, 100, 30);
                           },
                           add(numbered(102, 105))};
    }
    void showsWhatAFreshPaintShows()
    {
        QFETCH(QList<Step>, steps);
        view->clearFocus(); // as the view it is compared with
        for (qsizetype i = 0; i < steps.size(); ++i) {
            steps[i](*view);
            settle();
            QVERIFY2(shown() == fresh(), qPrintable(QStringLiteral("after step %1").arg(i + 1)));
        }
    }

    // While the view follows new lines the scroll bar repaints, at its own
    // pace, only when its handle moved: in a long log a handful of new lines
    // leave it where it is. Then it shows where it stands.
    void scrollBarRepaintsOnlyWhenItsHandleMoved()
    {
        FramePacer &bar = view->scrollBarPacer();
        const qint64 now = bar.clock();
        bar.clock = [now] { return now; }; // a repaint asked for now waits
        view->append(numbered(0, 5000));
        settle();
        bar.flush();
        view->append(numbered(5000, 5200));
        settle();
        QVERIFY(!bar.pending());

        view->clear();
        view->append(numbered(0, 40));
        settle();
        QVERIFY(bar.pending());
        bar.flush();
        QCoreApplication::processEvents();
        QScrollBar *scrollBar = view->verticalScrollBar();
        const QPoint at = scrollBar->mapTo(window.get(), QPoint());
        const QImage shown = window->screen()
                                 ->grabWindow(window->winId(), at.x(), at.y(), scrollBar->width(), scrollBar->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, scrollBar->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // The user reads back through a long log while no line comes in (the log
    // frozen, or the line quiet): what the view keeps to draw the lines in
    // sight must not grow with how far the user went.
    void scrollingBackKeepsTheMemory()
    {
        view->append(numbered(0, 20000));
        settle();
        view->viewport()->repaint();
        const size_t start = heapInUse();
        QScrollBar *bar = view->verticalScrollBar();
        while (bar->value() > 0) {
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            view->viewport()->repaint();
        }
        const double grown = (double(heapInUse()) - double(start)) / 1e6;
        QVERIFY2(grown < 3.0, qPrintable(QStringLiteral("the heap grew by %1 MB").arg(grown, 0, 'f', 1)));
    }

    // New lines, thousands of them and a few a frame, while the view
    // follows them (the log's usual state) or is kept at the top: what the
    // view keeps to draw and measure them must not grow with them. The
    // lines' own text is all the heap may gain.
    void newLinesKeepTheMemory_data()
    {
        QTest::addColumn<bool>("following");
        QTest::newRow("the view following them") << true;
        QTest::newRow("the view kept at the top") << false;
    }
    void newLinesKeepTheMemory()
    {
        QFETCH(bool, following);
        const QString status = QStringLiteral(" <- (KRV1) C:010 D:1 D:2 D:3");
        view->append(numbered(0, 200, status));
        settle();
        if (!following) {
            view->verticalScrollBar()->setValue(0);
            settle();
        }
        view->viewport()->repaint();
        const size_t start = heapInUse();
        qint64 bytes = 0;
        for (int line = 200; line < 20200; line += 4) {
            const QString lines = numbered(line, line + 4, status);
            bytes += lines.toUtf8().size();
            view->append(lines);
            settle();
        }
        if (following)
            QCOMPARE(view->topLine(), view->verticalScrollBar()->maximum());
        else
            QCOMPARE(view->topLine(), 0);
        const double text = double(bytes) / 1e6;
        const double grown = (double(heapInUse()) - double(start)) / 1e6;
        QVERIFY2(grown < text + 2.0, qPrintable(QStringLiteral("the heap grew by %1 MB, the lines' text by %2 MB")
                                                    .arg(grown, 0, 'f', 1)
                                                    .arg(text, 0, 'f', 1)));
    }

    // What a user must see of a selection, measured from the font alone:
    // on the rows of a line where no glyph has ink, the selection's ground
    // runs from where the selection starts to where it ends, within a pixel,
    // and no further; the selected characters are drawn in the selected-text
    // colour. Every letter here stays within the x-height, so every line has
    // rows without ink above its letters. Lines that come in afterwards,
    // whether the view follows them or the user reads further up, leave the
    // selection and its highlight on the characters it took.
    void selectionAsSeen_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<QList<Span>>("spans");
        QTest::addColumn<QStringList>("arriving");
        QTest::addColumn<int>("followed"); // lines the view moves down as they arrive
        const QStringList four{QStringLiteral("ocean waves"), QStringLiteral("snow cover"),
                               QStringLiteral("some more rumours"), QStringLiteral("seven oars")};
        // From after "oce" in the first line to after "some" in the third:
        // the first two line ends are selected, the third is not.
        const QList<QKeySequence> threeLines{QKeySequence::MoveToNextChar, QKeySequence::MoveToNextChar,
                                             QKeySequence::MoveToNextChar, QKeySequence::SelectNextLine,
                                             QKeySequence::SelectNextLine, QKeySequence::SelectNextChar};
        const QList<Span> threeLineSpans{{0, 3, 11, true}, {1, 0, 10, true}, {2, 0, 4, false}};
        QTest::newRow("over three lines") << false << four << threeLines << threeLineSpans << QStringList() << 0;
        QTest::newRow("over three lines, focused")
            << true << four << threeLines << threeLineSpans << QStringList() << 0;
        QTest::newRow("back from a line's end, focused")
            << true << four
            << QList<QKeySequence>{QKeySequence::MoveToNextLine, QKeySequence::MoveToEndOfLine,
                                   QKeySequence::SelectPreviousChar, QKeySequence::SelectPreviousChar,
                                   QKeySequence::SelectPreviousChar}
            << QList<Span>{{1, 7, 10, false}} << QStringList() << 0;

        // The four lines at the bottom of a long log, ended by a line end:
        // the view follows the lines after them.
        const QStringList arriving = xHeightLines(6, 100);
        QList<QKeySequence> fromTheEnd{QKeySequence::MoveToEndOfDocument};
        for (int i = 0; i < 4; ++i)
            fromTheEnd << QKeySequence::MoveToPreviousLine;
        QList<Span> shifted = threeLineSpans;
        for (Span &span : shifted)
            span.line += 40;
        QTest::newRow("over three lines, lines arrive, following, focused")
            << true << xHeightLines(40) + four + QStringList{QString()} << fromTheEnd + threeLines << shifted
            << arriving << int(arriving.size());
        // The four lines at the top, read there while the log goes on.
        QTest::newRow("over three lines, lines arrive, scrolled back")
            << false << four + xHeightLines(60) + QStringList{QString()}
            << QList<QKeySequence>{QKeySequence::MoveToStartOfDocument} + threeLines << threeLineSpans << arriving
            << 0;
    }
    void selectionAsSeen()
    {
        QFETCH(bool, focused);
        QFETCH(QStringList, log);
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(QList<Span>, spans);
        QFETCH(QStringList, arriving);
        QFETCH(int, followed);
        // Grey text on white keeps red and blue at 128 or more, and grey on
        // the selection's blue keeps red at 128 or less: only the selection's
        // ground is this blue, and only the selected-text yellow is light red
        // with little blue.
        const QColor selection(0, 90, 200);
        QPalette colours = greyOnWhite();
        colours.setColor(QPalette::Highlight, selection);
        colours.setColor(QPalette::HighlightedText, QColor(255, 230, 0));
        view->setPalette(colours);
        const auto selectedInk = [](QColor c) { return c.red() > 150 && c.blue() < 120; };
        view->append(log.join(QLatin1Char('\n')));
        settle();
        if (focused) {
            if (!activated())
                QSKIP("This platform gives windows no activation.");
            view->setFocus();
            QVERIFY(view->hasFocus());
        } else {
            view->clearFocus();
            QVERIFY(!view->hasFocus());
        }
        for (const QKeySequence &key : keys)
            QTest::keySequence(view, key);
        settle();
        const QString selected = view->selectedText();
        const int topBefore = view->topLine();
        // Two lines a frame, as from a busy line.
        QStringList lines = log;
        for (qsizetype i = 0; i < arriving.size(); i += 2) {
            const QStringList two = arriving.mid(i, 2);
            view->append(two.join(QLatin1Char('\n')) + QLatin1Char('\n'));
            lines.removeLast();
            lines << two << QString();
            settle();
        }
        QCOMPARE(view->toPlainText(), lines.join(QLatin1Char('\n')));
        QCOMPARE(view->selectedText(), selected);
        QCOMPARE(view->topLine(), topBefore + followed);
        const QImage seen = shown();

        // A selected line end shows, as in Qt's own text areas, a quarter of
        // the line's height past the text. Every line wholly in sight is looked at.
        const TextPlaces places(view->font());
        const int height = places.height;
        const int topLine = view->topLine();
        for (int line = topLine; line < lines.size() && places.top(line - topLine) + height <= seen.height(); ++line) {
            const QString &text = lines[line];
            const auto span = std::find_if(spans.begin(), spans.end(), [&](const Span &s) { return s.line == line; });
            const bool selected = span != spans.end();
            const qreal start = selected ? places.x(text, span->from) : 0.0;
            const qreal textEnd = selected ? places.x(text, span->to) : 0.0;
            const qreal end = selected && span->lineEnd ? textEnd + height / 4.0 : textEnd;
            const int top = places.top(line - topLine);
            const qreal baseline = top + places.metrics.ascent();
            const QRectF ink = places.metrics.tightBoundingRect(text).translated(0, baseline);
            const auto where = [&](int px, int py, const char *what) {
                return QStringLiteral("line %1, pixel %2,%3: %4").arg(line).arg(px).arg(py).arg(QLatin1String(what));
            };
            int inkless = 0;
            for (int y = top; y < top + height; ++y) {
                const bool hasInk = !text.isEmpty() && y + 1 > ink.top() - 1 && y < ink.bottom() + 1;
                if (!hasInk) {
                    ++inkless;
                    for (int px = 0; px < seen.width(); ++px) {
                        const bool lit = seen.pixelColor(px, y) == selection;
                        if (selected && px >= std::ceil(start + 1) && px + 1 <= end - 1)
                            QVERIFY2(lit, qPrintable(where(px, y, "not selected")));
                        if (!selected || px + 1 <= start - 1 || px >= end + 1)
                            QVERIFY2(!lit, qPrintable(where(px, y, "selected")));
                    }
                    continue;
                }
                for (int px = 0; px < seen.width(); ++px) {
                    if (!selected || px + 1 <= start - 1 || px >= textEnd + 1)
                        QVERIFY2(!selectedInk(seen.pixelColor(px, y)), qPrintable(where(px, y, "drawn as selected")));
                }
            }
            QVERIFY2(inkless > 0, qPrintable(QStringLiteral("line %1 has no row without ink").arg(line)));
            if (!selected)
                continue;
            bool drawnSelected = false;
            for (int y = top; y < top + height; ++y) {
                for (int px = int(std::ceil(start + 1)); px + 1 <= textEnd - 1; ++px)
                    drawnSelected = drawnSelected || selectedInk(seen.pixelColor(px, y));
            }
            QVERIFY2(drawnSelected, qPrintable(QStringLiteral("line %1: no character drawn as selected").arg(line)));
        }
    }

    // The cursor shows, only while the view has the focus, where the font
    // metrics put it: a bar as high as its line, within a pixel of the place
    // between two characters. It shows as soon as the view has the focus,
    // by a click or by Tab. The cursor is what differs between the view with
    // and without the focus.
    void cursorAsSeen_data()
    {
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("clicked") << QList<QKeySequence>{} << 0 << 3;
        QTest::newRow("clicked, Down") << QList<QKeySequence>{QKeySequence::MoveToNextLine} << 1 << 3;
        QTest::newRow("clicked, Down, End")
            << QList<QKeySequence>{QKeySequence::MoveToNextLine, QKeySequence::MoveToEndOfLine} << 1 << 10;
        QTest::newRow("clicked, selected down to the line's end")
            << QList<QKeySequence>{QKeySequence::SelectNextLine, QKeySequence::SelectEndOfLine} << 1 << 10;
    }
    void cursorAsSeen()
    {
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(int, line);
        QFETCH(int, column);
        view->setPalette(greyOnWhite());
        // Down keeps the place in a line: the first two lines begin alike.
        const QStringList lines{QStringLiteral("cover now"), QStringLiteral("cover more"), QStringLiteral("ocean")};
        view->append(lines.join(QLatin1Char('\n')));
        settle();
        if (!activated())
            QSKIP("This platform gives windows no activation.");
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());

        const TextPlaces places(view->font());
        const int height = places.height;
        const auto cursorAt = [&](const QImage &focused, const QImage &unfocused, int l, int c, const char *when) {
            const QString what = QStringLiteral("%1: the cursor of line %2, column %3");
            cursorShowsAt(focused, unfocused, places.x(lines[l], c), places.top(l),
                          what.arg(QLatin1String(when)).arg(l).arg(c));
        };

        // A click gives the view the focus and puts the cursor nearest to it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(int(places.x(lines[0], 3)) + 1, places.top(0) + height / 2));
        QCOMPARE(QApplication::focusWidget(), view);
        settle();
        const QImage clicked = shown();
        cursorAt(clicked, shownUnfocused(), 0, 3, "clicked");
        if (QTest::currentTestFailed())
            return;

        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
        for (const QKeySequence &key : keys)
            QTest::keySequence(view, key);
        settle();
        const QImage focused = shown();
        const QImage unfocused = shownUnfocused();
        cursorAt(focused, unfocused, line, column, "after the keys");
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
        QCoreApplication::processEvents();
        cursorAt(shown(), unfocused, line, column, "back by Tab");
    }

    // Wrapped lines take more room, so fewer of them fit and the scroll range grows.
    void longLinesWrap()
    {
        view->append(numbered(0, 100));
        settle();
        const int shortMaximum = view->verticalScrollBar()->maximum();
        view->clear();
        view->append(numbered(0, 100, QString(120, QLatin1Char('w'))));
        settle();
        const int longMaximum = view->verticalScrollBar()->maximum();
        QVERIFY2(longMaximum > shortMaximum + 10, qPrintable(QStringLiteral("%1 %2").arg(longMaximum).arg(shortMaximum)));
        QCOMPARE(view->horizontalScrollBar()->isVisible(), false);
        QCOMPARE(view->verticalScrollBar()->isVisible(), true);
    }

    void keyboardSelectionAndCopy_data()
    {
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<QString>("selected");
        const QKeySequence home(QKeySequence::MoveToStartOfDocument);
        QTest::newRow("select all")
            << QList<QKeySequence>{QKeySequence::SelectAll} << QStringLiteral("alpha\nbeta gamma\ndelta");
        QTest::newRow("shift right twice") << QList<QKeySequence>{home, QKeySequence::SelectNextChar,
                                                                  QKeySequence::SelectNextChar}
                                           << QStringLiteral("al");
        QTest::newRow("down across a line end")
            << QList<QKeySequence>{home, QKeySequence::SelectNextLine} << QStringLiteral("alpha\n");
        QTest::newRow("to end of line")
            << QList<QKeySequence>{home, QKeySequence::MoveToNextLine, QKeySequence::SelectEndOfLine}
            << QStringLiteral("beta gamma");
        QTest::newRow("back from the end")
            << QList<QKeySequence>{QKeySequence::MoveToEndOfDocument, QKeySequence::SelectPreviousChar,
                                   QKeySequence::SelectPreviousChar}
            << QStringLiteral("ta");
        QTest::newRow("move drops the selection")
            << QList<QKeySequence>{QKeySequence::SelectAll, QKeySequence::MoveToNextChar} << QString();
    }
    void keyboardSelectionAndCopy()
    {
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(QString, selected);
        view->append(QStringLiteral("alpha\nbeta gamma\ndelta"));
        settle();
        view->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        for (const QKeySequence &key : keys)
            QTest::keySequence(view, key);
        QCOMPARE(view->selectedText(), selected);
        QTest::keySequence(view, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected.isEmpty() ? QStringLiteral("before") : selected);
        QCOMPARE(view->selectedText(), selected);
    }

    // Every key that moves the cursor, from a known place in a log longer
    // than a page: the middle of a line in the middle of the log, or a line's
    // start or end for the moves that cross one. With Shift it selects from
    // there to where it went; without, it selects nothing, and where it went
    // is what one more Shift move, to the log's start, selects. Either way
    // the cursor's line is in sight. A page is the lines in sight but one.
    void movingKeys_data()
    {
        QTest::addColumn<int>("fromColumn");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("selects");
        QTest::addColumn<int>("toLine"); // and as many pages on as `pages`
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("toColumn");
        struct Move
        {
            const char *name;
            QKeySequence::StandardKey move, select;
            int fromColumn, toLine, pages, toColumn;
        };
        using K = QKeySequence;
        const Move moves[]{
            {"Left across a line's start", K::MoveToPreviousChar, K::SelectPreviousChar, 0, 99, 0, 20},
            {"Right across a line's end", K::MoveToNextChar, K::SelectNextChar, 20, 101, 0, 0},
            {"Up", K::MoveToPreviousLine, K::SelectPreviousLine, 6, 99, 0, 6},
            {"Down", K::MoveToNextLine, K::SelectNextLine, 6, 101, 0, 6},
            {"Home", K::MoveToStartOfLine, K::SelectStartOfLine, 6, 100, 0, 0},
            {"End", K::MoveToEndOfLine, K::SelectEndOfLine, 6, 100, 0, 20},
            {"PageUp", K::MoveToPreviousPage, K::SelectPreviousPage, 6, 100, -1, 6},
            {"PageDown", K::MoveToNextPage, K::SelectNextPage, 6, 100, 1, 6},
            // From the start of "100" in "entry 100 of the log".
            {"Ctrl+Left", K::MoveToPreviousWord, K::SelectPreviousWord, 6, 100, 0, 0},
            {"Ctrl+Right", K::MoveToNextWord, K::SelectNextWord, 6, 100, 0, 10},
            {"Ctrl+Left across a line's start", K::MoveToPreviousWord, K::SelectPreviousWord, 0, 99, 0, 20},
            {"Ctrl+Right across a line's end", K::MoveToNextWord, K::SelectNextWord, 20, 101, 0, 0},
            {"Ctrl+Home", K::MoveToStartOfDocument, K::SelectStartOfDocument, 6, 0, 0, 0},
            {"Ctrl+End", K::MoveToEndOfDocument, K::SelectEndOfDocument, 6, 199, 0, 20},
        };
        for (const Move &m : moves) {
            QTest::addRow("%s", m.name) << m.fromColumn << K(m.move) << false << m.toLine << m.pages << m.toColumn;
            const QByteArray name(m.name);
            const QByteArray shifted = name.startsWith("Ctrl+") ? "Ctrl+Shift+" + name.mid(5) : "Shift+" + name;
            QTest::newRow(shifted.constData())
                << m.fromColumn << K(m.select) << true << m.toLine << m.pages << m.toColumn;
        }
    }
    void movingKeys()
    {
        QFETCH(int, fromColumn);
        QFETCH(QKeySequence, key);
        QFETCH(bool, selects);
        QFETCH(int, toLine);
        QFETCH(int, pages);
        QFETCH(int, toColumn);
        const QStringList lines = entries(200);
        view->append(lines.join(QLatin1Char('\n')));
        settle();
        const TextPlaces places(view->font());
        const int inSight = places.inSight(view->viewport()->height());
        // Line 100 in the middle of the view, the cursor put on it by a click.
        view->verticalScrollBar()->setValue(100 - inSight / 2);
        settle();
        const Place from{100, fromColumn};
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          places.at(lines[from.line], from.column, from.line - view->topLine()));
        QCOMPARE(view->selectedText(), QString());

        QTest::keySequence(view, key);
        settle();
        const Place to{toLine + pages * (inSight - 1), toColumn};
        QCOMPARE(view->selectedText(), selects ? between(lines, from, to) : QString());
        const int top = view->topLine();
        if (!selects) {
            QTest::keySequence(view, QKeySequence::SelectStartOfDocument);
            QCOMPARE(view->selectedText(), between(lines, {0, 0}, to));
        }
        QVERIFY2(top <= to.line && to.line < top + inSight,
                 qPrintable(QStringLiteral("line %1 out of sight: lines %2 to %3 are in it")
                                .arg(to.line)
                                .arg(top)
                                .arg(top + inSight - 1)));
    }

    // A right click keeps the selection, wherever it lands, and opens a menu
    // of what may be done with a text that cannot be changed: Copy, only with
    // a selection, and Select All. Lines come in while it is open: what is
    // chosen takes the log as it is when the menu closes.
    void contextMenu_data()
    {
        QTest::addColumn<int>("clickedLine");
        QTest::addColumn<bool>("withSelection");
        QTest::addColumn<QString>("choice"); // none: the menu is closed by Escape
        const QString copy = QStringLiteral("Copy"), all = QStringLiteral("Select All");
        QTest::newRow("Copy") << 1 << true << copy;
        QTest::newRow("Copy, clicked away from the selection") << 2 << true << copy;
        QTest::newRow("Select All") << 1 << true << all;
        QTest::newRow("Select All, nothing selected") << 1 << false << all;
        QTest::newRow("closed") << 1 << true << QString();
    }
    void contextMenu()
    {
        QFETCH(int, clickedLine);
        QFETCH(bool, withSelection);
        QFETCH(QString, choice);
        const QStringList lines{QStringLiteral("alpha"), QStringLiteral("beta gamma"), QStringLiteral("delta")};
        view->append(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        settle();
        if (withSelection) {
            QTest::keySequence(view, QKeySequence::MoveToNextLine);
            QTest::keySequence(view, QKeySequence::SelectEndOfLine);
            QCOMPARE(view->selectedText(), lines[1]);
        }
        const QString selected = view->selectedText();
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("held before"));

        // The user, once the menu is up: reads it, and picks the choice with
        // the mouse while a line comes in.
        QStringList items;
        QList<bool> enabled;
        QTimer user;
        user.setSingleShot(true);
        connect(&user, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) {
                user.start(10);
                return;
            }
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                items << action->text();
                enabled << action->isEnabled();
                if (action->text() == choice)
                    chosen = action;
            }
            view->append(QStringLiteral("arrived while the menu was open\n"));
            settle();
            const QPointer<QMenu> open(menu);
            if (chosen)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            // Nothing chosen, or an item that is off: the user gives up.
            if (open && open->isVisible())
                QTest::keyClick(menu, Qt::Key_Escape);
        });
        user.start(0);
        const TextPlaces places(view->font());
        const QPoint at = view->viewport()->mapTo(window.get(), places.at(lines[clickedLine], 2, clickedLine));
        QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, at);
        QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, at);
        user.stop();
        QTRY_VERIFY(!QApplication::activePopupWidget());

        QCOMPARE(items, (QStringList{QStringLiteral("Copy"), QStringLiteral("Select All")}));
        QCOMPARE(enabled, (QList<bool>{withSelection, true}));
        QVERIFY(view->toPlainText().endsWith(QStringLiteral("arrived while the menu was open\n")));
        if (choice == QStringLiteral("Select All"))
            QCOMPARE(view->selectedText(), view->toPlainText());
        else
            QCOMPARE(view->selectedText(), selected);
        QCOMPARE(clipboard->text(), choice == QStringLiteral("Copy") ? selected : QStringLiteral("held before"));
    }

    // Clicks and drags, and the cursor where a user sees it afterwards.
    // Shift+click extends the selection from where it was; a click on a row
    // of a wrapped line puts the cursor on that row, nearest the click; a
    // double-click selects the word under it, a third click soon and near
    // the line with its line end, and a drag begun by either extends by
    // whole words or lines, the first kept. A drag past the top or the bottom
    // edge scrolls on with every move, and on while held there, the selection
    // going along to the line at that edge; a box or the release ends it.
    void clicksAndDrags_data()
    {
        QTest::addColumn<int>("top"); // the line at the top at first
        QTest::addColumn<QList<Gesture>>("gestures");
        QTest::addColumn<Spot>("anchor");
        QTest::addColumn<Spot>("cursor");
        QTest::addColumn<int>("scrolls"); // -1 up, 1 down
        using G = Gesture;
        const Spot a{145, 0, 6}, b{150, 0, 9};
        QTest::newRow("Shift+click below a click")
            << 140 << QList<G>{{G::Click, a}, {G::ShiftClick, b}} << a << b << 0;
        QTest::newRow("Shift+click above a click")
            << 140 << QList<G>{{G::Click, b}, {G::ShiftClick, a}} << b << a << 0;
        QTest::newRow("Shift+click past a selection made by keys")
            << 140 << QList<G>{{G::Click, b}, {G::ShiftRight, {}}, {G::ShiftRight, {}}, {G::ShiftClick, a}} << b << a
            << 0;
        // Line 100 wraps into three rows; the last is about half full.
        for (const Spot &spot : {Spot{100, 0, 3}, Spot{100, 1, 5}, Spot{100, 2, 2}})
            QTest::addRow("click on row %d of a wrapped line", spot.row + 1)
                << 90 << QList<G>{{G::Click, spot}} << spot << spot << 0;
        QTest::newRow("drag past the top edge")
            << 140
            << QList<G>{{G::Press, b}, {G::PastTop, {}}, {G::PastTop, {}}, {G::PastTop, {}}, {G::Release, {}}} << b
            << Spot{kFirstInSight, 0, 0} << -1;
        QTest::newRow("drag past the bottom edge")
            << 140
            << QList<G>{{G::Press, a}, {G::PastBottom, {}}, {G::PastBottom, {}}, {G::PastBottom, {}}, {G::Release, {}}}
            << a << Spot{kLastInSight, 0, 0} << 1;

        // Line 147 is a status line; the words are those of Qt's text areas.
        const QString status = statusLine(), entry149 = entries(200)[149];
        const int word = int(status.indexOf(QStringLiteral("003"))), before = int(status.indexOf(QStringLiteral("KRV1")));
        const Spot inWord{147, 0, word + 1};
        QTest::newRow("double-click")
            << 140 << QList<G>{{G::DoubleClick, inWord}, {G::Release, {}}} << Spot{147, 0, word}
            << Spot{147, 0, word + 3} << 0;
        QTest::newRow("drag begun by a double-click, back")
            << 140 << QList<G>{{G::DoubleClick, inWord}, {G::MoveTo, {147, 0, before + 1}}, {G::Release, {}}}
            << Spot{147, 0, word + 3} << Spot{147, 0, before} << 0;
        const int number = int(entry149.indexOf(QStringLiteral("149")));
        QTest::newRow("drag begun by a double-click, on")
            << 140 << QList<G>{{G::DoubleClick, inWord}, {G::MoveTo, {149, 0, number + 1}}, {G::Release, {}}}
            << Spot{147, 0, word} << Spot{149, 0, number + 3} << 0;
        const Spot inLine{147, 0, 5};
        const QList<G> tripleClick{{G::DoubleClick, inLine}, {G::Release, {}}, {G::Press, inLine}};
        QTest::newRow("triple-click") << 140 << tripleClick + QList<G>{{G::Release, {}}} << Spot{147, 0, 0}
                                      << Spot{148, 0, 0} << 0;
        QTest::newRow("drag begun by a triple-click, down")
            << 140 << tripleClick + QList<G>{{G::MoveTo, {149, 0, 3}}, {G::Release, {}}} << Spot{147, 0, 0}
            << Spot{150, 0, 0} << 0;
        QTest::newRow("drag begun by a triple-click, up")
            << 140 << tripleClick + QList<G>{{G::MoveTo, {145, 0, 10}}, {G::Release, {}}} << Spot{148, 0, 0}
            << Spot{145, 0, 0} << 0;
        QTest::newRow("a third click too late is a click")
            << 140
            << QList<G>{{G::DoubleClick, inLine}, {G::Release, {}}, {G::Pause, {}}, {G::Press, inLine}, {G::Release, {}}}
            << inLine << inLine << 0;
        const Spot farBelow{149, 0, 5};
        QTest::newRow("a third click too far is a click")
            << 140 << QList<G>{{G::DoubleClick, inLine}, {G::Release, {}}, {G::Press, farBelow}, {G::Release, {}}}
            << farBelow << farBelow << 0;

        QTest::newRow("drag held past the top edge")
            << 140 << QList<G>{{G::Press, b}, {G::HoldPastTop, {}}, {G::Release, {}}} << b
            << Spot{kFirstInSight, 0, 0} << -1;
        // Held at the log's end, the view follows new lines and the selection
        // goes along to the newest; after the release it stays.
        QTest::newRow("drag held past the bottom edge while lines arrive")
            << 140
            << QList<G>{{G::Press, a}, {G::HoldPastBottom, {}}, {G::Arrive, {}}, {G::Release, {}}, {G::Arrive, {}}}
            << a << Spot{219, 0, 0} << 1;
        QTest::newRow("a box opens while a drag is held past the top edge")
            << 140 << QList<G>{{G::Press, b}, {G::HoldPastTop, {}}, {G::Box, {}}, {G::Release, {}}} << b
            << Spot{kFirstInSight, 0, 0} << -1;
    }
    void clicksAndDrags()
    {
        QFETCH(int, top);
        QFETCH(QList<Gesture>, gestures);
        QFETCH(Spot, anchor);
        QFETCH(Spot, cursor);
        QFETCH(int, scrolls);
        view->setPalette(greyOnWhite());
        const TextPlaces places(view->font());
        QWidget *area = view->viewport();
        const int perRow =
            int((area->width() - 2 * TextPlaces::margin) / places.metrics.horizontalAdvance(QLatin1Char('w')));
        QStringList lines = entries(200);
        lines[100] = QString(perRow * 5 / 2, QLatin1Char('w'));
        lines[147] = statusLine();
        view->append(lines.join(QLatin1Char('\n')));
        settle();
        if (!activated())
            QSKIP("This platform gives windows no activation.");
        view->verticalScrollBar()->setValue(top);
        settle();
        const int inSight = places.inSight(area->height());

        // Only line 100 wraps, and it is all w's: a row's text is the rest
        // of its line, whatever the font breaks it at.
        const auto seenAt = [&](Spot s) {
            if (s.line == kFirstInSight)
                return Spot{view->topLine(), 0, 0};
            if (s.line == kLastInSight)
                return Spot{view->topLine() + inSight - 1, 0, 0};
            return s;
        };
        const auto rowText = [&](Spot s) { return lines[s.line].mid(s.row * perRow); };
        const auto point = [&](Spot s) { return places.at(rowText(s), s.column, s.line - view->topLine(), s.row); };
        const auto selectionTo = [&](Spot to) {
            const Spot from = seenAt(anchor);
            to = seenAt(to);
            return from == to ? QString() : between(lines, {from.line, from.column}, {to.line, to.column});
        };
        // Past an edge, a pixel into the text and 40 pixels out.
        const auto pastEdge = [&](Gesture::Kind kind) {
            const bool up = kind == Gesture::PastTop || kind == Gesture::HoldPastTop;
            return QPoint(TextPlaces::margin + 1, up ? -40 : area->height() + 40);
        };
        QPoint last;
        int lastTop = view->topLine();
        bool held = false; // a drag held past an edge
        for (const Gesture &g : gestures) {
            switch (g.kind) {
            case Gesture::Click: QTest::mouseClick(area, Qt::LeftButton, {}, last = point(g.at)); break;
            case Gesture::ShiftClick:
                QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, last = point(g.at));
                break;
            case Gesture::ShiftRight: QTest::keySequence(view, QKeySequence::SelectNextChar); break;
            case Gesture::Press: QTest::mousePress(area, Qt::LeftButton, {}, last = point(g.at)); break;
            case Gesture::DoubleClick:
                QTest::mouseClick(area, Qt::LeftButton, {}, last = point(g.at));
                QTest::mouseDClick(area, Qt::LeftButton, {}, last);
                break;
            case Gesture::MoveTo: QTest::mouseMove(area, last = point(g.at)); break;
            case Gesture::PastTop:
            case Gesture::PastBottom:
            case Gesture::HoldPastTop:
            case Gesture::HoldPastBottom: {
                const bool up = g.kind == Gesture::PastTop || g.kind == Gesture::HoldPastTop;
                QTest::mouseMove(area, last = pastEdge(g.kind));
                QVERIFY2((up ? -1 : 1) * (view->topLine() - lastTop) > 0,
                         qPrintable(QStringLiteral("the top line went from %1 to %2")
                                        .arg(lastTop)
                                        .arg(view->topLine())));
                lastTop = view->topLine();
                if (g.kind == Gesture::HoldPastTop) {
                    // On by itself, without another move.
                    QTRY_VERIFY_WITH_TIMEOUT(view->topLine() <= lastTop - 3, 20000);
                    held = true;
                } else if (g.kind == Gesture::HoldPastBottom) {
                    QTRY_VERIFY_WITH_TIMEOUT(view->topLine() == view->verticalScrollBar()->maximum(), 20000);
                    held = true;
                }
                QCOMPARE(view->selectedText(), selectionTo(Spot{up ? kFirstInSight : kLastInSight, 0, 0}));
                lastTop = view->topLine();
                break;
            }
            case Gesture::Arrive: {
                const QStringList more = entries(lines.size() + 20).mid(lines.size());
                const QString selected = view->selectedText();
                lines << more;
                view->append(QLatin1Char('\n') + more.join(QLatin1Char('\n')));
                settle();
                if (held)
                    QTRY_COMPARE_WITH_TIMEOUT(view->selectedText(),
                                              selectionTo(Spot{int(lines.size()) - 1, 0, 0}), 20000);
                else
                    QCOMPARE(view->selectedText(), selected);
                QCOMPARE(view->topLine(), view->verticalScrollBar()->maximum());
                break;
            }
            case Gesture::Box: {
                // Behind it the release never comes, and the view stays.
                auto box = std::make_unique<QDialog>(window.get());
                box->setModal(true);
                box->show();
                const int boxTop = view->topLine();
                const QString selected = view->selectedText();
                QTest::qWait(200);
                box.reset();
                QTest::qWait(200);
                QCOMPARE(view->topLine(), boxTop);
                QCOMPARE(view->selectedText(), selected);
                QVERIFY(activated());
                held = false;
                break;
            }
            case Gesture::Pause: QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100); break;
            case Gesture::Release:
                QTest::mouseRelease(area, Qt::LeftButton, {}, last);
                if (std::exchange(held, false)) {
                    // Nothing more, though the pointer stays past the edge.
                    const int releasedTop = view->topLine();
                    QTest::qWait(200);
                    QCOMPARE(view->topLine(), releasedTop);
                }
                break;
            }
        }
        settle();
        const QString expected = selectionTo(cursor);
        QCOMPARE(view->selectedText(), expected);
        QCOMPARE((view->topLine() > top) - (view->topLine() < top), scrolls);
        // Copy, and the primary selection where the desktop has one, give
        // what is seen selected: a line with its line end after a triple-click.
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!expected.isEmpty()) {
            if (clipboard->supportsSelection())
                QTRY_COMPARE(clipboard->text(QClipboard::Selection), expected);
            QTest::keySequence(view, QKeySequence::Copy);
            QCOMPARE(clipboard->text(), expected);
        }

        QCOMPARE(QApplication::focusWidget(), view);
        const QImage focused = shown();
        const Spot at = seenAt(cursor);
        const QString what = QStringLiteral("the cursor of line %1, row %2, column %3");
        cursorShowsAt(focused, shownUnfocused(), places.x(rowText(at), at.column),
                      places.top(at.line - view->topLine()) + at.row * places.height,
                      what.arg(at.line).arg(at.row).arg(at.column));
    }

    void mouseDragSelects()
    {
        view->append(QStringLiteral("alpha\nbeta\ngamma\n"));
        settle();
        QWidget *area = view->viewport();
        const int row = view->fontMetrics().height();
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(2, 4 + row / 2));
        QTest::mouseMove(area, QPoint(area->width() - 5, 4 + row + row / 2));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() - 5, 4 + row + row / 2));
        QCOMPARE(view->selectedText(), QStringLiteral("alpha\nbeta"));
        QCOMPARE(view->focusPolicy(), Qt::StrongFocus);
    }

    // Where the desktop has a primary selection, what the mouse selected
    // goes there, as from Qt's own text areas, for a middle click elsewhere
    // to paste; a click that selects nothing leaves it, and the clipboard
    // keeps what it held.
    void mouseSelectionGoesToThePrimarySelection()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("This platform has no primary selection.");
        view->append(QStringLiteral("alpha\nbeta\ngamma\n"));
        settle();
        clipboard->setText(QStringLiteral("copied before"));
        clipboard->setText(QStringLiteral("selected before"), QClipboard::Selection);
        QWidget *area = view->viewport();
        const int row = view->fontMetrics().height();
        const QPoint first(2, 4 + row / 2), second(area->width() - 5, 4 + row + row / 2);
        QTest::mouseClick(area, Qt::LeftButton, {}, first);
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("selected before"));
        QTest::mousePress(area, Qt::LeftButton, {}, first);
        QTest::mouseMove(area, second);
        QTest::mouseRelease(area, Qt::LeftButton, {}, second);
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("alpha\nbeta"));
        QCOMPARE(clipboard->text(), QStringLiteral("copied before"));
    }

    // The view laid out "abc" before the line went on: a click past its end
    // must land after all of "abcdef".
    void continuedLineIsLaidOutAgain()
    {
        view->append(QStringLiteral("abc"));
        settle();
        view->append(QStringLiteral("def\nnext"));
        settle();
        const int row = view->fontMetrics().height();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() - 5, 4 + row / 2));
        QTest::keySequence(view, QKeySequence::SelectStartOfLine);
        QCOMPARE(view->selectedText(), QStringLiteral("abcdef"));
    }

    // Cleared while the user reads back: the view follows the newest line
    // again as lines come in.
    void clearEmptiesTheView()
    {
        view->append(numbered(0, 100));
        settle();
        view->verticalScrollBar()->setValue(10);
        QTest::keySequence(view, QKeySequence::SelectAll);
        view->clear();
        settle();
        QCOMPARE(view->toPlainText(), QString());
        QCOMPARE(view->selectedText(), QString());
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        view->append(QStringLiteral("new\n"));
        QCOMPARE(view->toPlainText(), QStringLiteral("new\n"));
        settle();
        for (int line = 0; line < 100; line += 5) {
            view->append(numbered(line, line + 5));
            settle();
        }
        // The newest text, "line 99", is the last line but its empty one.
        const int newest = 100;
        const int inSight = TextPlaces(view->font()).inSight(view->viewport()->height());
        QVERIFY(inSight < newest);
        const int top = view->topLine();
        QVERIFY2(top <= newest && newest < top + inSight,
                 qPrintable(QStringLiteral("lines %1 to %2 in sight").arg(top).arg(top + inSight - 1)));
    }
};

ORVANEL_TEST_MAIN(LogViewTest)
#include "tst_logview.moc"
