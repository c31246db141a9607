// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/form/updateform.h"

#include "vtrgl/ui/systemthread.h"
#include "vtrgl/ui/windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>

namespace vtrgl {

namespace {

constexpr int margin = 8;
constexpr int spacing = 6;

} // namespace

bool UpdateForm::isDittoKey(const QKeyEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    return mods == Qt::ControlModifier &&
           (event->key() == Qt::Key_Apostrophe || event->key() == Qt::Key_QuoteLeft);
}

UpdateForm::UpdateForm(FormController &controller, QWidget *parent)
    : QWidget(parent, Qt::Dialog)
    , m_controller(controller) {
    const FormDescription &form = controller.description();
    setObjectName(form.procedure);
    setWindowTitle(controller.request() == Request::Insert ? form.insertCaption
                                                           : form.changeCaption);
    m_tabs = new QTabWidget(this);
    m_ok = new QPushButton(tr("&OK"), this);
    m_cancel = new QPushButton(tr("&Cancel"), this);
    // Clicking them leaves the focus in the entry, so no entry is accepted on its way to Cancel;
    // OK accepts every entry in its pass anyway.
    m_ok->setFocusPolicy(Qt::TabFocus);
    m_cancel->setFocusPolicy(Qt::TabFocus);
    connect(m_ok, &QPushButton::clicked, this, &UpdateForm::ok);
    connect(m_cancel, &QPushButton::clicked, this, &UpdateForm::cancel);

    if (form.fields) {
        FormBuilder builder(*this);
        form.fields(builder);
    }
    layOut();
    redisplay();

    new ProportionalResizer(this);
    RestoreWindowPosition(IniFile(), form.procedure, this);
    selectFirstEntry();
}

UpdateForm::~UpdateForm() {
    // The controls die before the bindings that point at them, and must not reach back here
    // while they do.
    m_closing = true;
    for (const auto &b : m_bindings) {
        b->control()->removeEventFilter(this);
        for (QWidget *child : b->control()->findChildren<QWidget *>())
            child->removeEventFilter(this);
    }
    delete m_tabs;
}

void UpdateForm::addBinding(const QString &tab, std::unique_ptr<FieldBinding> binding) {
    FieldBinding *b = binding.get();
    m_bindings.push_back(std::move(binding));
    m_tabOf.append(tab);
    if (b->isEntry()) {
        b->control()->installEventFilter(this);
        for (QWidget *child : b->control()->findChildren<QWidget *>())
            child->installEventFilter(this);
        b->watchAccepted([this, b] {
            if (!m_accepting && !m_closing && isVisible())
                accept(*b, false);
        });
    }
}

void UpdateForm::layOut() {
    const QFontMetrics metrics(font());
    const int charWidth = metrics.averageCharWidth();
    QStringList tabs;
    for (const QString &t : std::as_const(m_tabOf))
        if (!tabs.contains(t))
            tabs.append(t);
    if (tabs.isEmpty())
        tabs.append(tr("General"));

    QSize pages;
    QList<QWidget *> pageWidgets;
    for (const QString &title : std::as_const(tabs)) {
        auto *page = new QWidget;
        int labelWidth = 0;
        for (std::size_t i = 0; i < m_bindings.size(); ++i)
            if (m_tabOf.at(int(i)) == title && m_bindings[i]->hasLabel())
                labelWidth =
                    qMax(labelWidth,
                         metrics.horizontalAdvance(QString(m_bindings[i]->prompt()).remove(u'&')));
        const int x = margin + (labelWidth > 0 ? labelWidth + spacing : 0);
        int y = margin;
        int right = 0;
        for (std::size_t i = 0; i < m_bindings.size(); ++i) {
            if (m_tabOf.at(int(i)) != title)
                continue;
            FieldBinding &b = *m_bindings[i];
            QWidget *control = b.control();
            control->setParent(page);
            const int height = control->sizeHint().height();
            const int width =
                b.hasLabel() ? b.widthInCharacters() * charWidth + 12 : control->sizeHint().width();
            control->setGeometry(x, y, width, height);
            if (b.hasLabel()) {
                auto *label = new QLabel(b.prompt(), page);
                label->setBuddy(control);
                label->setGeometry(margin, y, labelWidth,
                                   qMin(height, label->sizeHint().height() + 4));
            }
            right = qMax(right, x + width);
            y += height + spacing;
        }
        pages = pages.expandedTo(QSize(right + margin, y - spacing + margin));
        pageWidgets.append(page);
    }
    for (int i = 0; i < tabs.size(); ++i)
        m_tabs->addTab(pageWidgets.at(i), tabs.at(i));
    const int tabBarHeight = m_tabs->tabBar()->sizeHint().height();
    const QSize tabsSize(pages.width() + 4, pages.height() + tabBarHeight + 4);
    m_tabs->setGeometry(margin, margin, tabsSize.width(), tabsSize.height());

    const QSize button = m_ok->sizeHint().expandedTo(m_cancel->sizeHint());
    const int buttonsTop = margin + tabsSize.height() + spacing;
    QSize designed(qMax(margin + tabsSize.width(), 2 * button.width() + spacing) + margin,
                   buttonsTop + button.height() + margin);
    const QSize units = m_controller.description().minimumSize;
    const QSize minimum = units.isValid() ? dialogUnitsToPixels(units, metrics) : QSize(0, 0);
    designed = designed.expandedTo(minimum);
    setMinimumSize(minimum);
    resize(designed);
    m_cancel->setGeometry(designed.width() - margin - button.width(), buttonsTop, button.width(),
                          button.height());
    m_ok->setGeometry(m_cancel->x() - spacing - button.width(), buttonsTop, button.width(),
                      button.height());
}

FieldBinding *UpdateForm::binding(QStringView field) const {
    const int i = m_controller.description().file->fieldIndex(field);
    for (const auto &b : m_bindings)
        if (b->field() == i)
            return b.get();
    return nullptr;
}

FieldBinding *UpdateForm::bindingOf(const QObject *control) const {
    for (const auto &b : m_bindings) {
        QWidget *c = b->control();
        if (c == control ||
            (control->isWidgetType() && c->isAncestorOf(static_cast<const QWidget *>(control))))
            return b.get();
    }
    return nullptr;
}

void UpdateForm::redisplay() {
    for (const auto &b : m_bindings)
        b->display(record());
}

void UpdateForm::redisplay(QStringView field) {
    if (FieldBinding *b = binding(field))
        b->display(record());
}

void UpdateForm::selectFirstEntry() {
    for (const auto &b : m_bindings) {
        if (b->isEntry() && b->control()->isEnabled()) {
            if (m_tabs->indexOf(b->control()->parentWidget()) >= 0)
                m_tabs->setCurrentWidget(b->control()->parentWidget());
            b->select();
            if (auto *edit = qobject_cast<QLineEdit *>(b->control()))
                edit->selectAll();
            return;
        }
    }
}

bool UpdateForm::accept(FieldBinding &binding, bool inPass) {
    const QScopedValueRollback accepting(m_accepting, true);
    bool accepted = true;
    if (!binding.take(record())) {
        // Input the control cannot hold: the field keeps its value.
        QApplication::beep();
        binding.display(record());
        accepted = false;
    } else if (inPass && binding.isRequired() && binding.isBlank(record())) {
        accepted = false;
    } else if (binding.rule() && !binding.rule()(*this)) {
        accepted = false;
    } else {
        binding.display(record());
    }
    if (!accepted) {
        if (m_tabs->indexOf(binding.control()->parentWidget()) >= 0)
            m_tabs->setCurrentWidget(binding.control()->parentWidget());
        binding.select();
    }
    return accepted;
}

bool UpdateForm::acceptAll() {
    for (const auto &b : m_bindings) {
        if (!b->isEntry() || !b->control()->isEnabled())
            continue;
        if (!accept(*b, true))
            return false;
    }
    return true;
}

void UpdateForm::ok() {
    // A message box of the save takes the focus from the entry: that is no accept of it.
    const QScopedValueRollback accepting(m_accepting, true);
    const Request request = m_controller.request();
    if ((request == Request::Insert || request == Request::Change) && !acceptAll())
        return;
    if (m_controller.save() == FormController::SaveOutcome::Closes) {
        closeForm();
        return;
    }
    redisplay();
    selectFirstEntry();
}

void UpdateForm::cancel() {
    m_controller.cancel();
    closeForm();
}

void UpdateForm::closeForm() {
    m_closing = true;
    close();
}

void UpdateForm::ditto(FieldBinding &binding) {
    binding.copyField(record(), m_controller.history());
    redisplay();
    if (auto *edit = qobject_cast<QLineEdit *>(binding.control()))
        edit->selectAll();
}

void UpdateForm::closeEvent(QCloseEvent *event) {
    m_closing = true;
    SaveWindowPosition(IniFile(), m_controller.description().procedure, this);
    event->accept();
}

void UpdateForm::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ok();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool UpdateForm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && isDittoKey(static_cast<QKeyEvent *>(event))) {
        if (FieldBinding *b = bindingOf(watched)) {
            ditto(*b);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> runForm(ThreadContext &ctx, const FormDescription &form) {
    FormController controller(ctx, form);
    controller.setBusyHook([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    if (controller.open()) {
        if (controller.request() == FormController::Request::Delete) {
            controller.deleteRecord();
        } else {
            QPointer<UpdateForm> window = new UpdateForm(controller);
            co_await callWindow(ctx, window);
            delete window;
        }
    }
    controller.finish();
}

} // namespace vtrgl
