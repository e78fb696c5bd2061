#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct BoxLayout {
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

BoxLayout LayoutOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Confirmacao:
        return {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    case MessageKind::SimNaoCancelar:
        return {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Yes};
    case MessageKind::Informacao:
        return {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok};
    case MessageKind::Erro:
        return {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
    case MessageKind::Aviso:
        break;
    }
    return {QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok};
}

// Qt's own button texts follow the installed translation; ours are fixed.
void LabelButtons(QMessageBox& box)
{
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } labels[] = {
        {QMessageBox::Yes, "&Sim"},
        {QMessageBox::No, "&Não"},
        {QMessageBox::Cancel, "Cancelar"},
        {QMessageBox::Ok, "OK"},
    };
    for (const auto& label : labels) {
        if (QAbstractButton* button = box.button(label.button))
            button->setText(QString::fromUtf8(label.text));
    }
}

int ResultOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Cancel:
        return mrCancel;
    default:
        return mrOk;
    }
}

} // namespace

int MessageBoxInteraction::Show(const MessageRequest& request)
{
    const BoxLayout layout = LayoutOf(request.kind);
    QMessageBox box(layout.icon, request.caption, request.text, layout.buttons,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(layout.defaultButton);
    LabelButtons(box);
    box.exec();
    // Closing the box counts as its escape button (No, Cancel or OK), which
    // Qt picks from the buttons present.
    return ResultOf(box.standardButton(box.clickedButton()));
}
