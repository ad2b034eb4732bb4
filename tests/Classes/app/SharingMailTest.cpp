// SPDX-License-Identifier: GPL-3.0-or-later
#include "SharingTest.h"

// The mail that carries the photo's link: its mailto: address, and a machine without a mail
// program.

TEST(MailLink, PiecesAreEscapedAndComeBackWhole)
{
    // The fields follow the argument order of mailLinkText, so each row reads as one call.
    struct Case {
        QString subject, body1, address, body2;
    };
    // The rows go from plain ASCII, through letters outside ASCII, to characters with a meaning of
    // their own in a URL or in HTML: &, #, +, %, = and quotes.
    const std::vector<Case> cases = {
        {"A melted picture", "<p>Hi,</p>", "http://127.0.0.1:8080/photos/5000000001.jpg", "<p>Bye</p>"},
        {"Grüße aus Köln", "<p>Schau mal:</p>", "https://live.example.org/65535/1_a.jpg", "<p>Viel Spaß!</p>"},
        {"Tom & Jerry #1 + 2 = 3, 100%", "a&b=c?", "http://host/p.jpg?size=m&x=1#top", "\"quoted\" 'single'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        const QString link = GoopixViewController::mailLinkText(c.subject, c.body1, c.address, c.body2);
        EXPECT_TRUE(link.startsWith("mailto:?subject="));
        // Codes 33 to 126 pass. A bare space (32) fails, and so does the ü of the second subject
        // unless it comes as %C3%BC.
        for (const QChar ch : link) {
            EXPECT_TRUE(ch.unicode() > 32 && ch.unicode() < 127) << "unescaped character " << int(ch.unicode());
            // Apart from the space, these pass the range check above, yet none of them may stand
            // bare in a URL.
            EXPECT_FALSE(QStringLiteral(" \"<>\\^`{|}").contains(ch));
        }
        const QUrl url = QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode);
        ASSERT_TRUE(url.isValid());
        const QUrlQuery query(url);
        // A bare & in "Tom & Jerry" or in the third address would split the query and give more
        // than two items.
        ASSERT_EQ(query.queryItems().size(), 2);
        EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), c.subject);
        EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
                  c.body1 + "<p><img src=\"" + c.address.toHtmlEscaped() + "\" alt=\"Melted Image\" /></p>" + c.body2);
        // A bare # from "#1" or "#top" would end the query and start a fragment.
        EXPECT_TRUE(url.fragment().isEmpty());
    }
    // URL delimiters inside the address stay readable.
    EXPECT_TRUE(GoopixViewController::mailLinkText("s", "", "http://h/p.jpg", "").contains("http://h/p.jpg"));
    // The space has to be %20: a + stands for itself in a mailto address.
    EXPECT_TRUE(GoopixViewController::mailLinkText("a b", "", "http://h/x", "").startsWith("mailto:?subject=a%20b&body="));
}

// The photo's address comes from the service: only a web address goes into the mail, and it
// cannot leave its attribute.
TEST(MailLink, OnlyAWebAddressGoesInAndItStaysInItsAttribute)
{
    // The list covers other schemes, mixed case, a missing scheme or host, nothing at all, and
    // spaces or quotes inside an address that otherwise starts well.
    for (const char *refused : {"javascript:alert(1)", "JavaScript:alert(1)", "data:text/html,<b>x</b>", "file:///etc/passwd",
                                "x", "", "http://", "ftp://host/p.jpg", " http://host/p.jpg", "http://host/p q.jpg",
                                "https://h/p.jpg?a=\"><script>x</script>"}) {
        SCOPED_TRACE(refused);
        // A refusal gives no link at all, not a mail without its picture. QString compares null
        // and empty as equal, so either passes.
        EXPECT_EQ(GoopixViewController::mailLinkText("s", "", QString::fromLatin1(refused), ""), QString());
    }
    const QString link = GoopixViewController::mailLinkText("s", "", "https://h/p.jpg?a=1&b='x'", "");
    ASSERT_FALSE(link.isEmpty());
    const QUrlQuery query(QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode));
    const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
    // The & becomes &amp;, while the single quotes may stay, since double quotes delimit the
    // attribute.
    EXPECT_EQ(body, "<p><img src=\"https://h/p.jpg?a=1&amp;b='x'\" alt=\"Melted Image\" /></p>");
}



// SetUp has pointed mailto: at a catcher, so the test takes that handler away before it answers
// Yes.
TEST_F(SharingTest, WithoutAMailProgramItSaysSoAndOffersToCopyTheLink)
{
    // Nothing is registered for mail: the offscreen platform opens no program.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    storeGrantedToken();
    choose(1);
    ASSERT_TRUE(waitForAlert("FlickrUploadComplete"));
    const QString address = *controller->flickrTransmitter()->getURL();
    alertSaying("FlickrUploadComplete")->dismissWithClickedButtonIndex(1);
    QCoreApplication::processEvents();
    AlertView *noMail = alertSaying("NoMailProgram");
    ASSERT_NE(noMail, nullptr) << alertMessages().join(" | ").toStdString();
    EXPECT_EQ(noMail->buttonTitles(), (QStringList{text("Ok"), text("CopyLink")}));

    // Known text goes in first, so a link already on the clipboard cannot satisfy the checks
    // below.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    noMail->dismissWithClickedButtonIndex(1);
    QCoreApplication::processEvents();
    // CopyLink copies the whole mailto: link, not the photo's address alone.
    const QUrl copied = QUrl::fromEncoded(QGuiApplication::clipboard()->text().toLatin1(), QUrl::StrictMode);
    ASSERT_TRUE(copied.isValid()) << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied.scheme(), "mailto");
    EXPECT_TRUE(QUrlQuery(copied).queryItemValue("body", QUrl::FullyDecoded).contains(address));
    EXPECT_TRUE(visibleAlerts().isEmpty());
}
