// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/report/pagemodel.h"

class QPainter;
class QPagedPaintDevice;

namespace vtrgl {

// Draws pages of a page model with a QPainter: the preview, the printer and PDF files all go
// through here, so they show the same pages.
namespace PageRenderer {
// Draws page `index` scaled into `target` (in the painter's coordinates), on a white sheet.
VTRGL_EXPORT void drawPage(QPainter &painter, const PageModel &model, qsizetype index,
                           const QRectF &target);
// Draws every page on a paged device whose painter is active, `copies` times over (the whole
// set after the whole set); the device's page size should match the model's.
VTRGL_EXPORT void drawPages(QPainter &painter, QPagedPaintDevice &device, const PageModel &model,
                            int copies = 1);
// Writes the pages to a PDF file; false when it cannot be written.
VTRGL_EXPORT bool savePdf(const PageModel &model, const QString &fileName,
                          const QString &title = {});
} // namespace PageRenderer

} // namespace vtrgl
