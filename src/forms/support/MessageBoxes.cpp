#include "MessageBoxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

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
// the text stays whole, as far as the screen allows. A text too long for the
// screen (a list of two thousand lots) scrolls inside the box, so that the
// box and its buttons stay in sight.
class TCaixaDeMensagem : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        auto* rotulo = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!rotulo || !layout() || !rotulo->isVisibleTo(this))
            return;
        const QRect tela = screen()->availableGeometry();
        int necessaria = 0;
        for (const QString& linha : text().split(QLatin1Char('\n')))
            necessaria = std::max(necessaria, rotulo->fontMetrics().horizontalAdvance(linha));
        layout()->activate();
        const int falta = necessaria - rotulo->contentsRect().width();
        if (falta > 0 && width() + falta <= tela.width()) {
            const int largura = width() + falta;
            setFixedSize(largura, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(largura) : height());
        }
        if (height() > tela.height() * 3 / 4)
            RolarTexto(*rotulo, tela.height() * 3 / 4);
    }

private:
    // The text moves into a scrolled view in the label's place; the label,
    // out of sight, still holds it for whoever reads the box.
    void RolarTexto(QLabel& rotulo, int alturaMaxima)
    {
        auto* grade = qobject_cast<QGridLayout*>(layout());
        const int indice = grade ? grade->indexOf(&rotulo) : -1;
        if (indice < 0)
            return;
        int linha = 0;
        int coluna = 0;
        int linhas = 0;
        int colunas = 0;
        grade->getItemPosition(indice, &linha, &coluna, &linhas, &colunas);
        auto* texto = new QLabel(rotulo.text());
        texto->setObjectName(QStringLiteral("textoRolado"));
        texto->setWordWrap(true);
        texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        texto->setTextInteractionFlags(rotulo.textInteractionFlags());
        auto* rolagem = new QScrollArea;
        rolagem->setObjectName(QStringLiteral("rolagemDoTexto"));
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rolagem->setWidget(texto);
        // Qt sizes the box from its layout's minimum: the view's own
        // minimum sets how large it is.
        rolagem->setMinimumSize(rotulo.width(), std::max(alturaMaxima - (height() - rotulo.height()), 100));
        grade->removeWidget(&rotulo);
        rotulo.hide();
        grade->addWidget(rolagem, linha, coluna, linhas, colunas);
        layout()->activate();
        setFixedSize(width(), layout()->totalMinimumSize().height());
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
