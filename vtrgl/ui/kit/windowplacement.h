// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/inifile.h"
#include "vtrgl/core/vtrgl_export.h"

#include <QFontMetrics>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace vtrgl {

// Window positions in the INI file, one section per procedure: "XPosit", "YPosit", "Width" and
// "Height" are the window's normal (not maximized) client-area geometry in device-independent
// pixels, "Maximize" is "Yes" or "No".

// Call when the window closes. A minimized window writes nothing, so its earlier entries stay; a
// maximized one writes the geometry it returns to. False when the file could not be written.
VTRGL_EXPORT bool SaveWindowPosition(const IniFile &iniFile, const QString &section,
                                     QWidget *window);
// Call right after the window is built, before or after it is shown. Without a saved "XPosit"
// the window keeps its designed geometry; a window of fixed size keeps its size. A saved
// geometry, whatever numbers the file holds, is moved (and, when the window is resizable, sized
// between its minimum size and the screen's) to lie within the screen that shows most of it, or
// the nearest one, since monitors may have changed since it was saved.
VTRGL_EXPORT void RestoreWindowPosition(const IniFile &iniFile, const QString &section,
                                        QWidget *window);

// Keeps the controls of a window built with fixed control positions in proportion to the
// window's size. Create it once the controls exist and before the position is restored; the
// window owns it:  new ProportionalResizer(this);
// Controls in a layout are left to the layout, and the insides of compound widgets (a combo
// box's editor, a view's scroll bars) to their widget; controls added later are not tracked.
class VTRGL_EXPORT ProportionalResizer : public QObject {
    Q_OBJECT
public:
    explicit ProportionalResizer(QWidget *window);

    // Lays the controls out for the window's current size; the window's resize events call it.
    void resizeControls();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Control {
        QPointer<QWidget> widget;
        QRect initial;
        bool keepWidth = false;
    };

    void collect(QWidget *parent);
    void collectInside(QWidget *control);

    QWidget *m_window;
    QSize m_initialSize;
    QSize m_lastSize;
    QList<Control> m_controls;
};

// Window sizes are given in dialog units: a quarter of the font's average character width
// and an eighth of its line height.
VTRGL_EXPORT QSize dialogUnitsToPixels(const QSize &units, const QFontMetrics &metrics);

} // namespace vtrgl
