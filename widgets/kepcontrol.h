#pragma once

#include <QWidget>

#include "variant.h"

class QLineEdit;

// The common face of the program's input controls (Keptxt, Kepnum, Kepcbo, Kepcbotxt,
// Keptxb). Each one wraps a Qt editor and adds the members the windows and the grid engine
// use by name. The grid engine uses any of them as an in-cell editor through this class:
//
//   name()                    the control's name (objectName); its first three letters are
//                             the editor kind ("tng", "cbg", ...)
//   setVDirect(x)             shows the start value x as the control's value, as given
//   v() / setV(x)             the control's value
//   LenCla() / setLenCla(n)   width in characters of a combo's key
//   Visible() / setVisible()  shown or hidden (QWidget::setVisible)
//   SelStart / SelLength      caret and selection in the shown text (0 where there is none)
//   Move(l, t, w, h)          position and size in twips (15 twips per pixel)
//   SetFocus()                gives the control the keyboard
//
// Events are signals, delivered synchronously: changed() on every change of the shown text
// (not raised when the same text is written again, so a handler may write it back),
// keyDown(code, shift) with the key's code (13 Enter, 27 Esc, 38 Up, 40 Down, ...) and the
// shift state (1 Shift, 2 Ctrl, 4 Alt; a handler may change it), keyPress(ascii) with the
// character typed (a handler sets it to 0 to swallow the key, or to another character to
// type that one instead), and lostFocus().
class KepControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwipsPerPixel = 15;

    QString name() const { return objectName(); }

    virtual Variant v() const = 0;
    virtual void setV(const Variant& value) = 0;
    // Shows the value as given; the base writes it as the shown text.
    virtual void setVDirect(const Variant& value);

    // The shown text, read and written as such.
    virtual QString Text() const = 0;
    virtual void setText(const QString& text) = 0;

    // Clears the control.
    virtual void Init();

    int LenCla() const { return lenCla_; }
    void setLenCla(int n) { lenCla_ = n; }

    // A locked control shows its value but cannot be edited.
    bool locked() const { return locked_; }
    void setLocked(bool on);

    bool Visible() const { return !isHidden(); }

    virtual int SelStart() const;
    virtual void setSelStart(int start);
    virtual int SelLength() const;
    virtual void setSelLength(int length);

    void Move(int left, int top, int width, int height);
    void SetFocus();

    // The Qt widget that takes the keyboard (for tests and layouts).
    QWidget* editor() const { return editor_; }

signals:
    void changed();
    void keyDown(int keyCode, int& shift);
    void keyPress(int& keyAscii);
    void lostFocus();

protected:
    explicit KepControl(QWidget* parent);
    // Wraps `editor`: fills the control, takes its focus and watches its keys and focus.
    void setEditor(QWidget* editor);
    // The line editor behind SelStart and SelLength, if any.
    virtual QLineEdit* lineEditor() const { return nullptr; }
    virtual void applyLocked(bool on) { Q_UNUSED(on); }
    // Whether a typed character goes on to the editor (after keyPress handlers).
    virtual bool acceptsChar(int keyAscii) const {
        Q_UNUSED(keyAscii);
        return true;
    }
    // Runs on focus loss before lostFocus() is raised.
    virtual void leaving() {}
    // Raises changed() for an editor's change of text, once per distinct text.
    void textMayHaveChanged();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* editor_ = nullptr;
    int lenCla_ = 0;
    bool locked_ = false;
    bool replaying_ = false;
    QString lastText_;
};

// The key code a key-down event reports for a Qt key (Windows virtual-key numbering).
int kepKeyCode(int qtKey);
// The Qt key of a key code (Qt::Key_unknown for a code no key reports).
int qtKeyOf(int code);
// The shift state a key event reports (1 Shift, 2 Ctrl, 4 Alt), and back.
int kepShiftState(Qt::KeyboardModifiers mods);
Qt::KeyboardModifiers kepModifiers(int shift);
