/*
 * Holds what every KepControl shares, plus the key-code translation they report. A subclass hands
 * its Qt editor to setEditor, which lays it out, makes it the focus proxy and filters its events.
 * From then on eventFilter turns the editor's key presses into keyDown and keyPress and its focus
 * loss into leaving() and lostFocus(). Subclasses call textMayHaveChanged from their editor's
 * change signal, so changed() follows the shown text.
 */
#include "kepcontrol.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

KepControl::KepControl(QWidget* parent) : QWidget(parent) {}

void KepControl::setEditor(QWidget* editor) {
    editor_ = editor;
    auto* layout = new QVBoxLayout(this);
    // Zero margins make the editor fill the control, so the geometry Move sets is the editor's.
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
    // With a selection, its start is reported; without one, the caret.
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
    // The length is clamped to the text after the start: in "abcdef" from 4, a length of 10
    // selects 2 characters, and a negative one leaves only the caret at 4.
    const int n = std::clamp(length, 0, int(e->text().size()) - start);
    if (n == 0)
        e->setCursorPosition(start);
    else
        e->setSelection(start, n);
}

void KepControl::Move(int left, int top, int width, int height) {
    // Twips are rounded to the nearest pixel: 1500 twips give 100 pixels, 22 give 1.
    auto px = [](int twips) { return int(std::lround(twips / double(kTwipsPerPixel))); };
    setGeometry(px(left), px(top), px(width), px(height));
}

void KepControl::SetFocus() {
    if (editor_) editor_->setFocus(Qt::OtherFocusReason);
}

void KepControl::textMayHaveChanged() {
    const QString now = Text();
    // An unchanged text raises nothing; lastText_ starts empty, so a first empty text is silent.
    if (now == lastText_) return;
    lastText_ = now;
    emit changed();
}

bool KepControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_) return QWidget::eventFilter(watched, event);
    // A substitute key being replayed passes without raising keyDown or keyPress again.
    if (event->type() == QEvent::KeyPress && !replaying_) {
        auto* key = static_cast<QKeyEvent*>(event);
        int shift = kepShiftState(key->modifiers());
        emit keyDown(kepKeyCode(key->key()), shift);
        const QString text = key->text();
        // Keys without text, such as arrows or function keys, go on to the editor after keyDown
        // only.
        if (text.isEmpty()) return false;
        const int typed = text.at(0).unicode();
        int ascii = typed;
        emit keyPress(ascii);
        // A handler's 0, or a character the subclass refuses, swallows the key.
        if (ascii == 0 || !acceptsChar(ascii)) return true;
        if (ascii != typed) {
            // Types the handler's character in place of the one pressed.
            QKeyEvent other(QEvent::KeyPress, 0, key->modifiers(), QString(QChar(ascii)));
            // replaying_ stays set while the substitute is delivered, so this filter lets it
            // through; the pressed key itself is swallowed.
            replaying_ = true;
            QApplication::sendEvent(editor_, &other);
            replaying_ = false;
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that goes to a popup, such as a combo's list, or away because another window
        // became active, does not count as leaving.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            leaving();
            emit lostFocus();
        }
    }
    return false;
}

namespace {

// Qt keys and the key codes they report, apart from digits, letters and F1-F24.
constexpr std::pair<int, int> kKeyCodes[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Return, 13},  {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},     {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},     {Qt::Key_Up, 38},      {Qt::Key_Right, 39},   {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46}};

}  // namespace

int kepKeyCode(int qtKey) {
    // Qt's codes for digits and capital letters equal their ASCII values ('A' is 65 in both), so
    // they pass unchanged; F1 to F24 become 112 to 135.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    // Backtab and keypad Enter share Tab's and Return's codes, so qtKeyOf maps 9 and 13 back to
    // Tab and Return only; any other unlisted key gives 0.
    if (qtKey == Qt::Key_Backtab) return 9;
    if (qtKey == Qt::Key_Enter) return 13;
    for (const auto& [key, code] : kKeyCodes)
        if (key == qtKey) return code;
    return 0;
}

int qtKeyOf(int code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
    // For example, 113 gives Qt::Key_F2.
    if (code >= 112 && code <= 135) return Qt::Key_F1 + (code - 112);
    for (const auto& [key, c] : kKeyCodes)
        if (c == code) return key;
    return Qt::Key_unknown;
}

int kepShiftState(Qt::KeyboardModifiers mods) {
    // Ctrl+Shift gives 3, and kepModifiers(3) gives back Shift and Control.
    int shift = 0;
    if (mods & Qt::ShiftModifier) shift |= 1;
    if (mods & Qt::ControlModifier) shift |= 2;
    if (mods & Qt::AltModifier) shift |= 4;
    return shift;
}

Qt::KeyboardModifiers kepModifiers(int shift) {
    Qt::KeyboardModifiers mods;
    if (shift & 1) mods |= Qt::ShiftModifier;
    if (shift & 2) mods |= Qt::ControlModifier;
    if (shift & 4) mods |= Qt::AltModifier;
    return mods;
}
