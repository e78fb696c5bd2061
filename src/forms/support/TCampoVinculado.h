#pragma once

#include "TVinculoCampo.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

// Our edit mask ("mask;save literals;blank") in QLineEdit's input mask form.
// Translates the digits and literals our masks use.
QString QtInputMask(const QString& editMask);

// A line editor bound to one field of a data source: it shows the field of
// the current row (the display text, or the edit text while it has the
// focus) and follows the table; text the user changes is stored in the
// field when the editor is left or Enter is pressed, putting the table in
// edit state. A refused value is put back and the focus stays in the editor.
// The editor may be destroyed first; the data source must outlive the
// binding, the table need not.
class TCampoVinculado : public QObject, public TVinculoCampo {
    Q_OBJECT

public:
    TCampoVinculado(QLineEdit& editor, TDataSource& dataSource, QString fieldName, QObject* parent = nullptr);

    QLineEdit* Editor() const { return editor_; }

    bool SomenteLeitura() const { return somenteLeitura_; }
    void SetSomenteLeitura(bool somenteLeitura);

    // Stores the text the user changed; false when the field refused it.
    bool Gravar();
    // Shows the field's value in the form the editor's focus calls for;
    // also after the field's edit mask changed.
    void Mostrar() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The editor's text as the field stores it.
    QString TextoDigitado() const;
    void IrParaOPrimeiroBranco();

    QPointer<QLineEdit> editor_;
    // The mask the editor was given, so a table with another mask is seen.
    QString editMask_;
    bool somenteLeitura_ = false;
    bool gravando_ = false;
};
