#include "TCampoVinculado.h"

#include "GravarPelaTela.h"

#include "EditMask.h"

#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QTimer>

QString QtInputMask(const QString& editMask)
{
    if (editMask.isEmpty())
        return QString();
    // Characters Qt reads as input positions or case switches.
    const QString qtSymbols = QStringLiteral("AaNnXx90Dd#HhBb<>![]{}\\");
    QString qtMask;
    for (const QChar c : QStringView(editMask).left(editMask.indexOf(QLatin1Char(';')))) {
        // Our '0' is a required digit and '9' an optional one; Qt has them the
        // other way round.
        if (c == QLatin1Char('0')) {
            qtMask += QLatin1Char('9');
        } else if (c == QLatin1Char('9')) {
            qtMask += QLatin1Char('0');
        } else {
            if (qtSymbols.contains(c))
                qtMask += QLatin1Char('\\');
            qtMask += c;
        }
    }
    return qtMask + QLatin1Char(';') + TEditMask(editMask).Blank();
}

namespace {

// Dates are typed as dd/mm/aaaa, also in fields that name no mask.
QString MascaraDoEditor(const TField& field)
{
    const bool data = field.DataType() == TFieldType::ftDate || field.DataType() == TFieldType::ftDateTime;
    if (field.EditMask().isEmpty() && data)
        return QStringLiteral("99/99/9999;1; ");
    return field.EditMask();
}

} // namespace

TCampoVinculado::TCampoVinculado(QLineEdit& editor, TDataSource& dataSource, QString fieldName, QObject* parent)
    : QObject(parent), TVinculoCampo(dataSource, std::move(fieldName)), editor_(&editor)
{
    Mostrar();
    editor.installEventFilter(this);
    connect(&editor, &QLineEdit::editingFinished, this, &TCampoVinculado::Gravar);
}

void TCampoVinculado::SetSomenteLeitura(bool somenteLeitura)
{
    somenteLeitura_ = somenteLeitura;
    if (editor_)
        editor_->setReadOnly(somenteLeitura);
}

bool TCampoVinculado::Gravar()
{
    TField* field = Field();
    // A rule of the table is asking the user something: what was typed
    // stays in the box until it is left again.
    if (field && field->DataSet().RunningRule())
        return false;
    // While storing, a message box takes the focus and finishes the editing
    // again.
    if (!editor_ || !field || somenteLeitura_ || gravando_ || !editor_->isModified()) {
        Mostrar();
        return true;
    }
    const QScopedValueRollback<bool> gravando(gravando_, true);
    // Read first: entering edit state shows the field again.
    const QString texto = TextoDigitado();
    const bool aceito = GravarPelaTela([&] {
        field->DataSet().Edit();
        field->SetText(texto);
    });
    if (!aceito && field->EsvaziarSeRecusado)
        GravarPelaTela([field] { field->Clear(); });
    Mostrar();
    if (aceito)
        return true;
    // Deferred: the focus may be on its way to another widget.
    QTimer::singleShot(0, editor_.data(), [editor = editor_.data()] { editor->setFocus(); });
    return false;
}

bool TCampoVinculado::eventFilter(QObject* watched, QEvent* event)
{
    // Not a line editor any more while it is being destroyed, when it loses
    // the focus for the last time.
    if (!qobject_cast<QLineEdit*>(watched))
        return false;
    if (event->type() == QEvent::FocusIn) {
        // Coming back from another window keeps what the user typed.
        if (!editor_->isModified())
            Mostrar();
        IrParaOPrimeiroBranco();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (!editor_->hasSelectedText())
            IrParaOPrimeiroBranco();
    } else if (event->type() == QEvent::FocusOut) {
        // A menu or another window does not leave the editor.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            Gravar();
    }
    return QObject::eventFilter(watched, event);
}

void TCampoVinculado::Mostrar()
{
    if (!editor_)
        return;
    const TField* field = Field();
    const QString editMask = field ? MascaraDoEditor(*field) : QString();
    if (editMask != editMask_) {
        editMask_ = editMask;
        editor_->setInputMask(QtInputMask(editMask));
    }
    // The box takes no more than the field keeps.
    const bool limitado = field && field->IsText() && field->Size() > 0 && editMask.isEmpty();
    editor_->setMaxLength(limitado ? field->Size() : 32767);
    if (!field)
        editor_->clear();
    else if (!editor_->hasFocus()) {
        editor_->setText(field->DisplayText());
        // A text longer than the box shows its beginning.
        editor_->setCursorPosition(0);
    }
    else if (editMask.isEmpty())
        editor_->setText(field->Text());
    else {
        editor_->setText(TEditMask(editMask).Format(field->Text()));
        IrParaOPrimeiroBranco();
    }
}

// Past the first blank of a mask, typing enters nothing: however the box got
// the focus (Tab, a click, a command, a refused value), typing starts there.
void TCampoVinculado::IrParaOPrimeiroBranco()
{
    if (editMask_.isEmpty())
        return;
    const int branco = TEditMask(editMask_).FirstBlank(editor_->displayText());
    if (branco >= 0 && editor_->cursorPosition() > branco)
        editor_->setCursorPosition(branco);
}

QString TCampoVinculado::TextoDigitado() const
{
    if (editMask_.isEmpty())
        return editor_->text();
    const TEditMask mask(editMask_);
    // A mask left blank is an empty value, not a text of literals.
    if (mask.IsBlank(editor_->displayText()))
        return QString();
    return mask.Strip(editor_->displayText());
}
