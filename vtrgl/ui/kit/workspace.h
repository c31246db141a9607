// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

class QMdiArea;
class QRect;
class QWidget;

namespace vtrgl {

// The frame's multiple-document area, where the windows of every thread open. Without one
// (tests, a program without a frame) windows stay top-level windows.
VTRGL_EXPORT void setWorkspace(QMdiArea *area);
VTRGL_EXPORT QMdiArea *workspace();

// Hosts a top-level window in a sub-window of the workspace; the window keeps its own life: the
// sub-window shows, hides and ends with it, and a geometry already given to the window is kept.
// Nothing happens without a workspace, for a window already hosted, or for one with a parent.
VTRGL_EXPORT void placeInWorkspace(QWidget *window);

// The widget that carries the window's frame (its position, size and state): the sub-window
// hosting it in the workspace, else the window itself.
VTRGL_EXPORT QWidget *windowFrame(QWidget *window);

// The geometry the window's frame returns to from maximized or minimized, in its parent's
// coordinates; an invalid rectangle when it is not known.
VTRGL_EXPORT QRect normalFrameGeometry(QWidget *window);

} // namespace vtrgl
