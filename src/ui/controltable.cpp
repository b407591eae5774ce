/*
 * Builds a window's controls from a table of rows. Each row becomes a Qt widget or a timer, which
 * is named, placed, stored in the owner through its assign hook, set up from its flags and then
 * handed to the finish hook. Group boxes and page or tab panels act as containers, and later rows
 * with a page index go onto a page of the latest one. Controls on tab pages keep their window
 * rectangle in a property, so TabPagePlacer can place them again once the tab widget lays the page
 * out. When any row gives a focus number, the recorded nodes are walked as a tree to set the Tab
 * order.
 */
#include "ui/controltable.h"

#include "ui/canvas.h"
#include "ui/fieldcolours.h"
#include "ui/labelfit.h"
#include "ui/updown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <vector>

namespace ControlTable {

namespace {

// Property under which a control on a tab page keeps its rectangle in window coordinates.
const char *const kWindowPlace = "controlTableWindowPlace";

// A tab page learns where it lies only when its panel is laid out; then its
// controls move to their window places.
class TabPagePlacer : public QObject
{
public:
    // Parented to the page, so the placer goes when the page does.
    explicit TabPagePlacer(QWidget *page)
        : QObject(page)
        , page_(page)
    {
        page->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == page_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            place();
        // Returning false lets the page handle its move or resize as usual.
        return false;
    }

private:
    void place()
    {
        // The page's top-left in the window. A place of (100, 80) on a page standing at (20, 50)
        // becomes (80, 30) on the page.
        const QPoint origin = page_->mapTo(page_->window(), QPoint(0, 0));
        for (QObject *child : page_->children()) {
            const QVariant place = child->property(kWindowPlace);
            // Only direct children with a stored place move. Controls added by other code stay
            // where they are.
            if (auto *widget = qobject_cast<QWidget *>(child); widget && place.isValid())
                widget->setGeometry(place.toRect().translated(-origin));
        }
    }

    QWidget *page_;
};

struct Container
{
    QWidget *widget = nullptr;
    QPoint origin;          // window place of the pages' top-left corner
    QList<QWidget *> pages; // the box itself for a group box
};

// A made control and what it holds, for the focus order.
struct Node
{
    QWidget *widget;
    int focus;
    int seq;
    // One widget per page. For a group box the list holds the box itself.
    QList<QWidget *> pages;
    // Sized up to the highest page index a row used, so trailing pages without controls have no
    // entry.
    std::vector<std::vector<int>> children; // per page, node indices
};

Qt::Alignment alignment(unsigned flags)
{
    // Right wins when both Right and Centre are set. Without either, text sits left and vertically
    // centred.
    if (flags & Right)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (flags & Centre)
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget *makeWidget(const Row &row, QWidget *parent, const Options &options)
{
    switch (row.kind) {
    case Kind::PushButton:
        return new QPushButton(parent);
    case Kind::ToolButton:
        return new QToolButton(parent);
    case Kind::Label:
        return new QLabel(parent);
    case Kind::TextField:
        return new QLineEdit(parent);
    case Kind::UpDown:
        return new UpDown(parent);
    case Kind::CheckBox:
        return new QCheckBox(parent);
    case Kind::RadioButton:
        return new QRadioButton(parent);
    case Kind::Slider:
        return new QSlider(Qt::Horizontal, parent);
    case Kind::Popup:
        return new QComboBox(parent);
    case Kind::Canvas:
        return new Canvas(parent);
    case Kind::GroupBox:
        return new QGroupBox(parent);
    case Kind::PagePanel:
        return new QStackedWidget(parent);
    case Kind::TabPanel:
        return new QTabWidget(parent);
    case Kind::Custom:
        // Returns null for Timer, and for Custom when no make hook is given. build then skips that
        // row altogether.
        return options.make ? options.make(row, parent) : nullptr;
    case Kind::Timer:
        break;
    }
    return nullptr;
}

void applySettings(const Row &row, QWidget *widget)
{
    const QString text = row.text ? QString::fromUtf8(row.text) : QString();
    switch (row.kind) {
    case Kind::PushButton: {
        auto *button = static_cast<QPushButton *>(widget);
        button->setText(text);
        // No push button becomes a default button that Return would press.
        button->setAutoDefault(false);
        button->setDefault(false);
        break;
    }
    case Kind::ToolButton:
        // StrongFocus puts the tool button into the Tab order.
        widget->setFocusPolicy(Qt::StrongFocus);
        break;
    case Kind::Label: {
        auto *label = static_cast<QLabel *>(widget);
        label->setText(text);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        if (row.flags & MultiLine) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        } else {
            label->setAlignment(alignment(row.flags));
        }
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, (row.flags & RedText) ? QColor(0xFF, 0x00, 0x00) : QColor(Qt::black));
        label->setPalette(palette);
        // build sets the geometry before these settings, so the fit measures against the label's
        // real width.
        if (row.a > 0)
            fitLabelFont(label, row.a);
        break;
    }
    case Kind::TextField: {
        auto *field = static_cast<QLineEdit *>(widget);
        field->setText(text);
        // A read-only field stays in the Tab order, to be read or copied from
        // the keyboard.
        field->setReadOnly(row.flags & ReadOnly);
        field->setAlignment(alignment(row.flags));
        field->setFrame(true);
        setWhiteFieldColours(field);
        break;
    }
    case Kind::UpDown:
    case Kind::Canvas:
        // Tab skips up-downs and canvases.
        widget->setFocusPolicy(Qt::NoFocus);
        break;
    case Kind::CheckBox:
    case Kind::RadioButton: {
        auto *button = static_cast<QAbstractButton *>(widget);
        button->setText(text);
        if (row.flags & NotExclusive)
            button->setAutoExclusive(false);
        button->setChecked(row.flags & Checked);
        break;
    }
    case Kind::Slider: {
        auto *slider = static_cast<QSlider *>(widget);
        // a and b bound the range, c is the start value and d the page step. Arrow keys move by 1.
        slider->setRange(row.a, row.b);
        slider->setValue(row.c);
        slider->setPageStep(row.d);
        slider->setSingleStep(1);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setTracking(true);
        break;
    }
    case Kind::GroupBox:
        static_cast<QGroupBox *>(widget)->setTitle(text);
        break;
    case Kind::PagePanel: {
        auto *panel = static_cast<QStackedWidget *>(widget);
        panel->setFrameShape(QFrame::NoFrame);
        panel->setFocusPolicy(Qt::NoFocus);
        break;
    }
    case Kind::Popup:
    case Kind::TabPanel:
    case Kind::Custom:
    case Kind::Timer:
        break;
    }
    if (row.flags & FixedPitch) {
        // The Monospace hint keeps a fixed-pitch fallback where the named face is missing.
        QFont font(QStringLiteral("Consolas"));
        font.setStyleHint(QFont::Monospace);
        widget->setFont(font);
    }
    widget->setEnabled(!(row.flags & Disabled));
    // The flag only hides. Without it the widget keeps its default visibility and shows with its
    // parent.
    if (row.flags & Hidden)
        widget->setHidden(true);
}

// Pages of a panel row: "name" or "name=title", separated by '|'.
QList<QWidget *> addPages(const Row &row, QWidget *panel)
{
    QList<QWidget *> pages;
    // Empty entries are dropped. "a=Tab A||b" gives page "a" titled "Tab A" and page "b" with an
    // empty title. A stacked page drops any text after '='.
    const QStringList pageEntries = QString::fromUtf8(row.text ? row.text : "").split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &entry : pageEntries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        auto *page = new QWidget(panel);
        page->setObjectName(equals < 0 ? entry : entry.left(equals));
        if (auto *tabs = qobject_cast<QTabWidget *>(panel)) {
            tabs->addTab(page, equals < 0 ? QString() : entry.mid(equals + 1));
            new TabPagePlacer(page);
        } else {
            static_cast<QStackedWidget *>(panel)->addWidget(page);
        }
        pages.append(page);
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(panel))
        tabs->setCurrentIndex(0);
    else
        static_cast<QStackedWidget *>(panel)->setCurrentIndex(0);
    return pages;
}

void appendInFocusOrder(std::vector<Node> &nodes, const std::vector<int> &members, QList<QWidget *> &order)
{
    std::vector<int> sorted = members;
    // The stable sort keeps creation order among equal focus numbers. Focus values 2, 0, 1 give
    // the order: second row, third row, first row.
    std::stable_sort(sorted.begin(), sorted.end(), [&nodes](int l, int r) { return nodes[l].focus < nodes[r].focus; });
    for (int index : sorted) {
        order.append(nodes[index].widget);
        for (int page = 0; page < int(nodes[index].children.size()); ++page) {
            // A panel's page widget goes into the order before the page's controls. A group box's
            // only page is the box itself, so it is not added twice.
            if (nodes[index].pages.value(page) != nodes[index].widget)
                order.append(nodes[index].pages.value(page));
            appendInFocusOrder(nodes, nodes[index].children[page], order);
        }
    }
}

} // namespace

void build(QObject *owner, QWidget *surface, std::span<const Row> rows, const Options &options)
{
    std::vector<Node> nodes;
    std::vector<int> top;
    // A later container replaces this one, and it is never reset to the surface.
    int latest = -1; // node of the latest container
    bool explicitFocus = false;

    for (const Row &row : rows) {
        // Timers get no node, so they take no part in containers or the focus order.
        if (row.kind == Kind::Timer) {
            auto *timer = new QTimer(owner);
            timer->setObjectName(QLatin1String(row.name));
            timer->setInterval(row.a);
            timer->setSingleShot(row.flags & SingleShot);
            if (row.flags & Precise)
                timer->setTimerType(Qt::PreciseTimer);
            if (row.assign)
                row.assign(owner, timer);
            if (options.finish)
                options.finish(row, timer);
            if (row.flags & Started)
                timer->start();
            continue;
        }

        QWidget *parent = surface;
        QPoint origin;
        bool onTab = false;
        if (row.page >= 0 && latest >= 0) {
            const Node &container = nodes[latest];
            // An out-of-range page falls back to the container widget.
            parent = container.pages.value(row.page, container.widget);
            onTab = qobject_cast<QTabWidget *>(container.widget) != nullptr;
            // The container's top-left in its own parent is subtracted, so row coordinates stay in
            // window terms.
            origin = container.widget->geometry().topLeft();
        }
        QWidget *widget = makeWidget(row, parent, options);
        if (!widget)
            continue;
        widget->setObjectName(QLatin1String(row.name));
        const QRect place(row.x, row.y, row.w, row.h);
        widget->setGeometry(place.translated(-origin));
        if (onTab)
            widget->setProperty(kWindowPlace, place);
        if (row.assign)
            row.assign(owner, widget);
        applySettings(row, widget);
        if (options.finish)
            options.finish(row, widget);

        // A single nonzero focus number switches on explicit ordering for the whole table.
        explicitFocus = explicitFocus || row.focus != 0;
        const int index = int(nodes.size());
        nodes.push_back(Node{widget, row.focus, index, {}, {}});
        if (row.page >= 0 && latest >= 0) {
            auto &children = nodes[latest].children;
            // Children are grouped by the page the row named.
            if (int(children.size()) <= row.page)
                children.resize(row.page + 1);
            children[row.page].push_back(index);
        } else {
            top.push_back(index);
        }

        if (row.kind == Kind::PagePanel || row.kind == Kind::TabPanel) {
            nodes[index].pages = addPages(row, widget);
            latest = index;
        } else if (row.kind == Kind::GroupBox) {
            nodes[index].pages = {widget};
            latest = index;
        }
    }

    // Without focus places the focus order is the order of creation.
    if (!explicitFocus)
        return;
    QList<QWidget *> order;
    appendInFocusOrder(nodes, top, order);
    // Chaining each neighbouring pair sets the whole order, starting from the top-level controls.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace ControlTable
