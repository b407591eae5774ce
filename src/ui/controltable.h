#pragma once

#include <QRect>
#include <functional>
#include <span>
#include <type_traits>

class QObject;
class QWidget;

// A window's controls as one table, in creation order. Each window lists its
// controls once; the builder makes them, places them and stores them in the
// window's members, so the layout can be compared with a table and read at a
// glance.
namespace ControlTable {

enum class Kind {
    PushButton,
    ToolButton,  // a bevel button showing a picture
    Label,
    TextField,
    UpDown,
    CheckBox,
    RadioButton,
    Slider,      // horizontal; a, b, c, d: minimum, maximum, value, page step
    Popup,
    Canvas,
    Timer,       // a: period in ms; made on the owner, not on the surface
    GroupBox,    // text: title; page 0 is the box itself
    PagePanel,   // text: "pageA|pageB"; a stack of pages without tabs
    TabPanel,    // text: "pageA=Tab A|pageB=Tab B"
    Custom,      // made by Options::make (an embedded container, a special button)
};

enum Flag : unsigned {
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    ReadOnly = 1u << 2,
    Right = 1u << 3,
    Centre = 1u << 4,
    RedText = 1u << 5,
    FixedPitch = 1u << 6,
    MultiLine = 1u << 7,
    Checked = 1u << 8,     // check boxes and radio buttons
    NotExclusive = 1u << 9, // radio buttons the program may clear all at once
    SingleShot = 1u << 10, // timers
    Started = 1u << 11,    // timers
    Precise = 1u << 12,    // timers that keep a contract with a device
};

// Stores a made control in the owner's member.
using Assign = void (*)(QObject *owner, QObject *control);

struct Row
{
    Kind kind;
    const char *name;
    Assign assign; // may be null
    int x, y, w, h; // window coordinates, also for controls on pages
    const char *text;
    unsigned flags;
    int page; // -1: on the surface; else the page of the latest container
    int a, b, c, d; // per kind (see Kind); a label's a: fitted font size in pixels
    int focus = 0; // place in the focus order within its container; 0 keeps creation order
};

struct Options
{
    // Makes a Custom control on `parent`.
    std::function<QWidget *(const Row &, QWidget *parent)> make;
    // Runs for every control after its settings, before the next one is made.
    std::function<void(const Row &, QObject *)> finish;
};

// Makes the controls of `rows` on `surface`; timers go on `owner`.
void build(QObject *owner, QWidget *surface, std::span<const Row> rows, const Options &options = {});

} // namespace ControlTable

// `name, assign` of a row that stores its control in Window::m.
#define CONTROL_MEMBER(Window, m)                                                                  \
    #m, [](QObject *owner, QObject *control) {                                                     \
        auto *window = static_cast<Window *>(owner);                                               \
        window->m = static_cast<std::remove_reference_t<decltype(window->m)>>(control);            \
    }
