/*
 * Fills drop-downs from open list queries, loads a statement with its bound values into a query,
 * and reads the session's settings through frmoptionsfo, with fallbacks when that object does not
 * exist. The time box handler replaces the box's own write, so an emptied time is not written to
 * the field.
 */
#include "inventory/inventorywidgets.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/widgets/dbeditors.h"

#include <QComboBox>

void fillkeycombo(QComboBox *combo, kit::SqlQuery *list, const QString &keep)
{
    const QSignalBlocker block(combo);
    combo->clear();
    if (list->active())
        for (list->first(); !list->eof(); list->next())
            combo->addItem(list->field(1)->asString(), list->field(0)->asString());
    const int at = combo->findData(keep);
    // An empty list leaves nothing selected, since index 0 does not exist then; a value no longer
    // listed falls back to the first item.
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

void setstatement(kit::SqlQuery *query, const tsqlandparams &statement)
{
    query->close();
    query->setSql(statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query->setParam(it.key(), it.value());
}

QString userrightlist(const char *id)
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(QString::fromLatin1(id)).toString().trimmed() : QString();
}

QString displayreal(double value)
{
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        return kit::formatFloat(value, frmoptionsfo->wformdispreal->currentText());
    return QString::number(value, 'f', 2);
}

void refuseemptytime(kit::DbLineEdit *box)
{
    // in place of the box's own writing when it is left
    QObject::disconnect(box, &QLineEdit::editingFinished, nullptr, nullptr);
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        kit::FieldLink &link = box->link();
        if (!link.field() || !box->isModified())
            return;
        // Cleared before the message is shown: the box losing focus to it can emit editingFinished
        // again, and the isModified test then ends that second call.
        box->setModified(false);
        if (box->text().trimmed().isEmpty()) {
            showmessagesound(getlabel(QStringLiteral("lbl_time")) + u' ' + getstr(QStringLiteral("str_notblank")),
                             {}, 1);
            if (link.refresh)
                link.refresh();
            return;
        }
        link.write(box->text(), true);
    });
}
