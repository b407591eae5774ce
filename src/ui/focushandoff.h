#pragma once

// When the control holding the keyboard focus goes disabled or hidden, Qt
// hands the focus to the next control of the focus chain. Where that is a
// read-only text field, the focus would rest on a value nobody asked for,
// its text highlighted; the hand-off moves it on to the next control in the
// Tab order that takes input. Tabbing still stops at read-only fields.
namespace FocusHandoff {

// Watches the application's focus from now on; calling it again, or before
// there is an application, does nothing.
void install();

} // namespace FocusHandoff
