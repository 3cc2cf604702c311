/*
 * Builds the "Export to Pellan" window. The shared export frame supplies the From and To boxes,
 * and the Start Export button hands their text to ExportToPellan.
 */
#include "export/frmExportPellan.h"

#include "export/ExportFrame.h"
#include "export/PellanExport.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "ui/Twips.h"

#include <QLineEdit>
#include <QPushButton>

frmExportPellan::frmExportPellan(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExportPellan"));
    const ExportFrame f = buildExportFrame(this, QStringLiteral("Export to Pellan"), 6000, 1900, true);
    m_from = f.from;
    m_to = f.to;
    auto *start = new QPushButton(QStringLiteral("Start Export"), this);
    start->setObjectName(QStringLiteral("cmdUpdateFinal"));
    start->setToolTip(QStringLiteral("Update"));
    placeTwips(start, 120, 1140, 1800, 450);
    connect(start, &QPushButton::clicked, this, [this] { guarded([this] { cmdUpdateFinal_Click(); }); });
    guarded([this] { StyleForm(this); });
}

// The dates are passed as the raw box text; nothing is parsed or checked here before
// ExportToPellan gets them.
void frmExportPellan::cmdUpdateFinal_Click() { ExportToPellan(m_from->text(), m_to->text()); }
