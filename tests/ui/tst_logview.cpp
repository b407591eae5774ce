#include "ui/logview.h"
#include "testmain.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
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

    bool activated()
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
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

    // The view kept at the top while the log goes on far below it: what it
    // keeps to measure the newest lines, frame after frame, must not grow
    // with them. The lines' own text is all the heap may gain.
    void newLinesBelowTheTopKeepTheMemory()
    {
        const QString status = QStringLiteral(" <- (KRV1) C:010 D:1 D:2 D:3");
        view->append(numbered(0, 200, status));
        settle();
        view->verticalScrollBar()->setValue(0);
        settle();
        view->viewport()->repaint();
        const size_t start = heapInUse();
        const size_t held = view->store().bytesHeld();
        for (int line = 200; line < 20200; line += 4) {
            view->append(numbered(line, line + 4, status));
            settle();
        }
        QCOMPARE(view->topLine(), 0);
        const double text = (double(view->store().bytesHeld()) - double(held)) / 1e6;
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
    // rows without ink above its letters.
    void selectionAsSeen_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<QList<Span>>("spans");
        // From after "oce" in the first line to after "some" in the third:
        // the first two line ends are selected, the third is not.
        const QList<QKeySequence> threeLines{QKeySequence::MoveToNextChar, QKeySequence::MoveToNextChar,
                                             QKeySequence::MoveToNextChar, QKeySequence::SelectNextLine,
                                             QKeySequence::SelectNextLine, QKeySequence::SelectNextChar};
        const QList<Span> threeLineSpans{{0, 3, 11, true}, {1, 0, 10, true}, {2, 0, 4, false}};
        QTest::newRow("over three lines") << false << threeLines << threeLineSpans;
        QTest::newRow("over three lines, focused") << true << threeLines << threeLineSpans;
        QTest::newRow("back from a line's end, focused")
            << true
            << QList<QKeySequence>{QKeySequence::MoveToNextLine, QKeySequence::MoveToEndOfLine,
                                   QKeySequence::SelectPreviousChar, QKeySequence::SelectPreviousChar,
                                   QKeySequence::SelectPreviousChar}
            << QList<Span>{{1, 7, 10, false}};
    }
    void selectionAsSeen()
    {
        QFETCH(bool, focused);
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(QList<Span>, spans);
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
        const QStringList lines{QStringLiteral("ocean waves"), QStringLiteral("snow cover"),
                                QStringLiteral("some more rumours"), QStringLiteral("seven oars")};
        view->append(lines.join(QLatin1Char('\n')));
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
        const QImage seen = shown();

        // A selected line end shows, as in Qt's own text areas, a quarter of
        // the line's height past the text.
        const TextPlaces places(view->font());
        const int height = places.height;
        for (int line = 0; line < lines.size(); ++line) {
            const QString &text = lines[line];
            const auto span = std::find_if(spans.begin(), spans.end(), [&](const Span &s) { return s.line == line; });
            const bool selected = span != spans.end();
            const qreal start = selected ? places.x(text, span->from) : 0.0;
            const qreal textEnd = selected ? places.x(text, span->to) : 0.0;
            const qreal end = selected && span->lineEnd ? textEnd + height / 4.0 : textEnd;
            const int top = places.top(line);
            const qreal baseline = top + places.metrics.ascent();
            const QRectF ink = places.metrics.tightBoundingRect(text).translated(0, baseline);
            const auto where = [&](int px, int py, const char *what) {
                return QStringLiteral("line %1, pixel %2,%3: %4").arg(line).arg(px).arg(py).arg(QLatin1String(what));
            };
            int inkless = 0;
            for (int y = top; y < top + height; ++y) {
                const bool hasInk = y + 1 > ink.top() - 1 && y < ink.bottom() + 1;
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
            const QRect bar = differing(focused, unfocused);
            const qreal at = places.x(lines[l], c);
            const int top = places.top(l);
            const QString seen = QStringLiteral("%1: the cursor of line %2, column %3 (x %4, y %5 to %6) seen at %7,%8 %9 x %10")
                                     .arg(QLatin1String(when))
                                     .arg(l)
                                     .arg(c)
                                     .arg(at, 0, 'f', 1)
                                     .arg(top)
                                     .arg(top + height - 1)
                                     .arg(bar.x())
                                     .arg(bar.y())
                                     .arg(bar.width())
                                     .arg(bar.height());
            QVERIFY2(!bar.isEmpty(), qPrintable(seen));
            QVERIFY2(bar.left() >= std::floor(at) - 1 && bar.right() <= std::floor(at) + 1, qPrintable(seen));
            QVERIFY2(bar.top() >= top - 1 && bar.bottom() <= top + height, qPrintable(seen));
            QVERIFY2(bar.height() >= height / 2, qPrintable(seen));
        };

        // A click gives the view the focus and puts the cursor nearest to it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(int(places.x(lines[0], 3)) + 1, places.top(0) + height / 2));
        QCOMPARE(QApplication::focusWidget(), view);
        settle();
        const QImage clicked = shown();
        before->setFocus();
        settle();
        cursorAt(clicked, shown(), 0, 3, "clicked");
        if (QTest::currentTestFailed())
            return;

        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
        for (const QKeySequence &key : keys)
            QTest::keySequence(view, key);
        settle();
        const QImage focused = shown();
        before->setFocus();
        settle();
        const QImage unfocused = shown();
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

    void clearEmptiesTheView()
    {
        view->append(numbered(0, 100));
        QTest::keySequence(view, QKeySequence::SelectAll);
        view->clear();
        settle();
        QCOMPARE(view->toPlainText(), QString());
        QCOMPARE(view->selectedText(), QString());
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        view->append(QStringLiteral("new"));
        QCOMPARE(view->toPlainText(), QStringLiteral("new"));
    }
};

ORVANEL_TEST_MAIN(LogViewTest)
#include "tst_logview.moc"
