import QtQuick
import QtQuick.Controls.Basic
import Quillory

// One of the two legal documents, full height in a sheet.
Sheet {
    id: sheet
    property string docType
    detent: "large"

    bar: SheetBar {
        title: LegalDocuments.title(sheet.docType)
        confirmText: "完成"
        onConfirmed: sheet.close()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: documentText.implicitHeight + 40
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }

        StyledText {
            id: documentText
            objectName: "documentText"
            x: 20
            y: 20
            width: scroller.width - 40
            text: LegalDocuments.text(sheet.docType)
            textStyle: "body"
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            // 6 points of extra space between lines.
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(fontMetrics.height) + 6
            textFormat: Text.PlainText
        }
        FontMetrics { id: fontMetrics; font: documentText.font }
    }
}
