#pragma once

#include "keperror.h"
#include "variant.h"

#include <QList>
#include <QString>

// What kepData::ABM needs of a window's controls: the members it sets, chosen by the
// control's type name as the window reports it ("Keptxt", "Label", "Frame", "CheckBox",
// "OptionButton", "RichTextBox", ...). A control type implements the members it has.
class AbmControl {
public:
    virtual ~AbmControl() = default;
    virtual QString Name() const = 0;
    virtual QString Tag() const = 0;
    virtual QString TypeName() const = 0;
    virtual void Init() {}                     // the maker's controls ("kep...")
    virtual void setV(const Variant&) {}       // the maker's controls
    virtual void setCaption(const QString&) {}  // labels and frames
    virtual void setValue(const Variant&) {}   // check boxes and option buttons
    virtual void setText(const QString&) {}    // rich text boxes
};

// What kepData::ABM needs of the window: its controls in control order, and its methods
// called by name.
class AbmForm {
public:
    virtual ~AbmForm() = default;
    virtual QList<AbmControl*> abmControls() = 0;
    // The method named in a Tag "method,field", with the field's value as text. A window
    // without that method raises noSuchMethod(name).
    virtual Variant callMethod(const QString& name, const QString& /*argument*/) {
        throw noSuchMethod(name);
    }
    virtual void ResCbio() { throw noSuchMethod(QStringLiteral("ResCbio")); }
    virtual void PoneBoto() { throw noSuchMethod(QStringLiteral("PoneBoto")); }

    static KepError noSuchMethod(const QString& name) {
        return KepError(438, QStringLiteral("Object doesn't support this property or method: ") + name);
    }
};
