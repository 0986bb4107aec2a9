/*
 * Feeds a text file to the member import wizard. openSource decodes the file with ReadImportText
 * and keeps its lines and notes. The separator radios and the free edit all call rdoQiTaClick,
 * which caches the chosen separator in m_separator and refreshes the preview. Every line is split
 * on that cached value. Until it is non-empty there are no rows and sourceReady refuses to go on.
 */
#include "customers/TFmImportTextClient.h"

#include "core/import_text.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TFmImportTextClient::TFmImportTextClient(QWidget *parent) : TFmImportTextClient(MemberDestination(), parent) {}

TFmImportTextClient::TFmImportTextClient(std::unique_ptr<ImportDestination> destination, QWidget *parent)
    : TMemberImportWizard(QStringLiteral("字段对应"), std::move(destination), parent)
{
    setWindowTitle(QStringLiteral("从文本文件中导入会员信息"));
    sourceArea().addWidget(new QLabel(QStringLiteral("请选择分隔符"), this));
    auto *row = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    // Each radio joins one exclusive group and is wired to rdoQiTaClick, so any choice re-reads
    // the separator.
    const auto radio = [&](const QString &caption, const char *name) {
        auto *box = vcl::named(new QRadioButton(caption, this), name);
        group->addButton(box);
        row->addWidget(box);
        connect(box, &QRadioButton::clicked, this, &TFmImportTextClient::rdoQiTaClick);
        return box;
    };
    rdoDouHao = radio(QStringLiteral("逗号分隔符"), "rdoDouHao");
    rdoKongGe = radio(QStringLiteral("空格分隔符"), "rdoKongGe");
    rdoTab = radio(QStringLiteral("TAB分隔符"), "rdoTab");
    rdoFenHao = radio(QStringLiteral("分号分隔符"), "rdoFenHao");
    rdoQiTa = radio(QStringLiteral("其它"), "rdoQiTa");
    edtSeperator = vcl::named(new QLineEdit(this), "edtSeperator");
    edtSeperator->setMaximumWidth(80);
    row->addWidget(edtSeperator);
    row->addStretch();
    sourceArea().addLayout(row);
    // Typing re-reads the separator even when another radio is checked; the edit only counts while
    // 其它 is checked.
    connect(edtSeperator, &QLineEdit::textChanged, this,
            &TFmImportTextClient::edtSeperatorChange);
}

void TFmImportTextClient::setGroup(const QString &id, const QString &name)
{
    TMemberImportWizard::setGroup(id, name);
    const QString caption = QStringLiteral("导入会员信息到 [ ") + name + QStringLiteral(" ] 分类中");
    lblPageCaption->setText(caption);
    setWindowTitle(caption);
}

QString TFmImportTextClient::fileFilter() const
{
    return QStringLiteral("文本文件(*.txt)");
}

bool TFmImportTextClient::openSource(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        vcl::ShowError(QStringLiteral("无法读取文件：%1").arg(QFileInfo(fileName).fileName()));
        return false;
    }
    const ImportTextLines text = ReadImportText(file.readAll());
    // A file with only whitespace lines is rejected, with ReadImportText's notes added, and the
    // earlier lines stay loaded.
    const bool blank = std::all_of(text.lines.cbegin(), text.lines.cend(),
                                   [](const QString &line) { return line.trimmed().isEmpty(); });
    if (blank) {
        const QStringList said = QStringList(QStringLiteral("文件中没有可导入的内容：%1")
                                                 .arg(QFileInfo(fileName).fileName()))
                                 + text.notes();
        vcl::ShowError(said.join(u'\n'));
        return false;
    }
    m_lines = text.lines;
    m_notes = text.notes();
    refreshPreview();
    return true;
}

QStringList TFmImportTextClient::sourceNotes() const
{
    return m_notes;
}

// No checked radio, or 其它 with an empty edit, gives an empty separator.
QString TFmImportTextClient::separator() const
{
    if (rdoDouHao->isChecked())
        return QStringLiteral(",");
    if (rdoKongGe->isChecked())
        return QStringLiteral(" ");
    if (rdoTab->isChecked())
        return QStringLiteral("\t");
    if (rdoFenHao->isChecked())
        return QStringLiteral(";");
    if (rdoQiTa->isChecked())
        return edtSeperator->text();
    return QString();
}

void TFmImportTextClient::rdoQiTaClick()
{
    // m_separator is set only here, so rows are split with the last separator chosen.
    m_separator = separator();
    refreshPreview();
}

void TFmImportTextClient::edtSeperatorChange()
{
    rdoQiTaClick();
}

bool TFmImportTextClient::sourceReady()
{
    if (m_separator.isEmpty()) {
        vcl::MessageBox(QStringLiteral("请输入一个分隔符。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return false;
    }
    return true;
}

int TFmImportTextClient::sourceRowCount() const
{
    // An empty separator reports zero rows, so the preview shows nothing until one is chosen.
    return m_separator.isEmpty() ? 0 : static_cast<int>(m_lines.size());
}

ImportSourceRow TFmImportTextClient::sourceRow(int index) const
{
    // Every separator becomes a line break; a break at the very end makes no empty field.
    QStringList fields = m_lines.value(index).split(m_separator, Qt::KeepEmptyParts,
                                                    Qt::CaseInsensitive);
    // Only one trailing empty field is dropped: with a comma, a,b, gives a and b, while a,, gives
    // a and an empty field.
    if (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

int TFmImportTextClient::sourceColumnCount() const
{
    // The column count comes from the first line alone; later lines may split into more or fewer
    // fields.
    return sourceRowCount() > 0 ? static_cast<int>(sourceRow(0).size()) : 0;
}
