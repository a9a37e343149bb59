/*
 * Implements the base input control: a widget that wraps one editor, watches its key and focus
 * events and reports them as keyDown, keyPress, changed and lostFocus with numeric key codes.
 * Selection calls act only when lineEditor() gives a line edit and otherwise return 0 or do
 * nothing; geometry arrives in twips and is rounded to pixels.
 */
#include "kepcontrol.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

KepControl::KepControl(QWidget* parent) : QWidget(parent) {}

void KepControl::setEditor(QWidget* editor) {
    // The editor fills the control with no margins, takes focus on its behalf, and has its events
    // pass through eventFilter before it sees them.
    editor_ = editor;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    setFocusProxy(editor);
    editor->installEventFilter(this);
}

void KepControl::setVDirect(const Variant& value) { setText(value.toString()); }

void KepControl::Init() { setText(QString()); }

void KepControl::setLocked(bool on) {
    locked_ = on;
    applyLocked(on);
}

int KepControl::SelStart() const {
    QLineEdit* e = lineEditor();
    if (!e) return 0;
    // With a selection this is its start, otherwise the cursor position.
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void KepControl::setSelStart(int start) {
    if (QLineEdit* e = lineEditor())
        e->setCursorPosition(std::clamp(start, 0, int(e->text().size())));
}

int KepControl::SelLength() const {
    QLineEdit* e = lineEditor();
    return e ? int(e->selectedText().size()) : 0;
}

void KepControl::setSelLength(int length) {
    QLineEdit* e = lineEditor();
    if (!e) return;
    const int start = SelStart();
    // The length is cut to the text left after the start: text "abcde", start 3, length 10 selects
    // 2; a length of 0 just places the cursor.
    const int n = std::clamp(length, 0, int(e->text().size()) - start);
    if (n == 0)
        e->setCursorPosition(start);
    else
        e->setSelection(start, n);
}

void KepControl::Move(int left, int top, int width, int height) {
    auto px = [](int twips) { return int(std::lround(twips / double(kTwipsPerPixel))); };
    setGeometry(px(left), px(top), px(width), px(height));
}

void KepControl::SetFocus() {
    if (editor_) editor_->setFocus(Qt::OtherFocusReason);
}

void KepControl::textMayHaveChanged() {
    const QString now = Text();
    // changed fires only when the text differs from the last one seen, so repeated calls with the
    // same text stay silent.
    if (now == lastText_) return;
    lastText_ = now;
    emit changed();
}

bool KepControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_) return QWidget::eventFilter(watched, event);
    // replaying_ keeps the substituted key from being reported again when it comes back through
    // this filter.
    if (event->type() == QEvent::KeyPress && !replaying_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Modifier bits: 1 Shift, 2 Ctrl, 4 Alt, so Ctrl+Shift gives 3.
        int shift = 0;
        if (key->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (key->modifiers() & Qt::ControlModifier) shift |= 2;
        if (key->modifiers() & Qt::AltModifier) shift |= 4;
        emit keyDown(kepKeyCode(key->key()), shift);
        const QString text = key->text();
        if (text.isEmpty()) return false;
        const int typed = text.at(0).unicode();
        int ascii = typed;
        emit keyPress(ascii);
        // A character of 0, or one acceptsChar refuses, is swallowed so the editor never types it.
        if (ascii == 0 || !acceptsChar(ascii)) return true;
        if (ascii != typed) {
            // Types the handler's character in place of the one pressed.
            QKeyEvent other(QEvent::KeyPress, 0, key->modifiers(), QString(QChar(ascii)));
            replaying_ = true;
            QApplication::sendEvent(editor_, &other);
            replaying_ = false;
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus moving to a popup or the window losing activation is not a leave, so leaving and
        // lostFocus run only for other focus moves.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            leaving();
            emit lostFocus();
        }
    }
    return false;
}

int kepKeyCode(int qtKey) {
    // Digits and letters keep Qt's codes, which match their upper-case characters ('A' is 65); F1
    // to F24 give 112 to 135, Tab and Backtab both 9, unlisted keys 0.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        default:
            return 0;
    }
}
