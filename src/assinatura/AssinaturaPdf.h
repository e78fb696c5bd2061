#pragma once

#include "TAssinaturaCms.h"

#include <QByteArray>
#include <QDateTime>
#include <QRectF>

#include <optional>

class QIODevice;
class TCredencial;

// Where the visible mark goes on the last page, in millimetres from the
// page's top-left corner, as the report lays out its pages.
using TLugarDaMarca = std::optional<QRectF>;

// "Assinado digitalmente por NOME (CNPJ 00.000.000/0000-00) em dd/mm/aaaa hh:mm"
QString TextoDaMarca(const TDadosCertificado& titular, const QDateTime& quando);

// The PDF signed as an incremental update (PAdES baseline B-B): the bytes
// given stay as they are, and after them come a signature field with its
// visible mark on the last page, the signature dictionary (/SubFilter
// /ETSI.CAdES.detached, /M the signing time) and a new cross-reference
// section. Without a place for the mark it goes at the foot of the last
// page. Raises the general error for a PDF it cannot update (one that is
// not ours, or whose cross-reference is a stream).
QByteArray AssinarPdf(const QByteArray& pdf, const TCredencial& credencial, const QDateTime& quando,
                      const TLugarDaMarca& lugar);
// Only what goes after the PDF's bytes, for a writer that has them already.
QByteArray AtualizacaoAssinada(const QByteArray& pdf, const TCredencial& credencial, const QDateTime& quando,
                               const TLugarDaMarca& lugar);

// The last signature of a PDF: whether it matches the bytes it covers and
// covers the whole file, who signed it and when (/M). The file is read a
// piece at a time, never whole: one of any size is checked in little
// memory.
TVerificacaoCms VerificarPdf(QIODevice& pdf);
TVerificacaoCms VerificarPdf(const QByteArray& pdf);
