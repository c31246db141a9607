// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/globals.h"

namespace vtrgl {

Globals &globals() {
    static Globals g;
    return g;
}

void Globals::init() {
    release();
    *this = Globals();
}

void Globals::release() {
    ThreadQueue.clear();
    SCHQ.clear();
    SERQ1.clear();
    SERQ.clear();
    ITEQ.clear();
    VenQueue.clear();
    SPQueue.clear();
    PrdQueue.clear();
    GroupsQueue.clear();
    CustQueue.clear();
}

} // namespace vtrgl

namespace {
// The library's load and unload: globals at their start values, queues freed at the end.
struct GlobalDataInit {
    GlobalDataInit() { vtrgl::globals().init(); }
    ~GlobalDataInit() { vtrgl::globals().release(); }
} globalDataInit;
} // namespace
