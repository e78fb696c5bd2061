#include "MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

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

// Qt breaks a long line of its own accord, which leaves a word alone on a
// line of a text written as two; the box is widened so that every line of
// the text stays whole.
class TCaixaDeMensagem : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        const auto* rotulo = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!rotulo || !layout())
            return;
        int necessaria = 0;
        for (const QString& linha : text().split(QLatin1Char('\n')))
            necessaria = std::max(necessaria, rotulo->fontMetrics().horizontalAdvance(linha));
        layout()->activate();
        const int falta = necessaria - rotulo->contentsRect().width();
        if (falta <= 0)
            return;
        const int largura = width() + falta;
        setFixedSize(largura, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(largura) : height());
    }
};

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
    TCaixaDeMensagem box(layout.icon, request.caption, request.text, layout.buttons,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(layout.defaultButton);
    LabelButtons(box);
    box.exec();
    // Closing the box counts as its escape button (No, Cancel or OK), which
    // Qt picks from the buttons present.
    return ResultOf(box.standardButton(box.clickedButton()));
}
