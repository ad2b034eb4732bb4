// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlickrTransmitterTestSupport.h"

#include <cstring>

namespace {

// Feeds literal XML replies to readResponse() and checks what the transmitter keeps from them:
// token, frob, write permission, photo id, medium link and the reader's current element. No
// request is sent. All of these live in the client and carry over from one reply to the next, so
// tests about carrying over send several replies to one client, while table tests build a new
// client for each row to keep rows apart. Several tests then send broken, failed or foreign
// replies and expect the earlier values to stand.
class FlickrTransmitterReader : public FlickrTransmitterFixture {
protected:
    void SetUp() override
    {
        FlickrTransmitterFixture::SetUp();
        transmitter = client(ServiceSettings());
    }
    std::unique_ptr<FlickrTransmitter> transmitter;
};

// %1 is filled with the permission text through QString::arg(). The line breaks and tabs between
// the elements are part of the sample: they must not be read as values.
const char *kCheckReply = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n<auth>\n"
                          "\t<token>72157600000000001-0123456789abcdef</token>\n\t<perms>%1</perms>\n"
                          "\t<user nsid=\"1@N01\" username=\"u\" fullname=\"U\" />\n</auth>\n</rsp>\n";

TEST_F(FlickrTransmitterReader, NewClientStartsInTheTokenState)
{
    // There is no separate idle state: a new client already stands in the token state, so tests
    // that need another one must first send a reply that moves it.
    EXPECT_EQ(transmitter->currentElement(), FlickrTransmitter::TokenElement);
    EXPECT_EQ(transmitter->token(), std::nullopt);
    EXPECT_FALSE(transmitter->writePermission());
    EXPECT_EQ(transmitter->photoID(), 0);
}

TEST_F(FlickrTransmitterReader, PermsRule)
{
    struct Case {
        const char *perms;
        bool grants;
    };
    // The text must equal "write" in full, ignoring case: "WrItE" grants, while "write " with its
    // trailing blank and "writes" do not.
    for (const Case c : {Case{"write", true}, Case{"WRITE", true}, Case{"WrItE", true}, Case{"read", false},
                         Case{"delete", false}, Case{"write ", false}, Case{"writes", false}, Case{"", false}}) {
        // A granted permission stays for the client's lifetime, so with a shared client the "read"
        // row would still see the grant from the rows before it.
        FlickrTransmitter fresh(nullptr, ServiceSettings(), nullptr);
        fresh.readResponse(QString::fromLatin1(kCheckReply).arg(c.perms).toUtf8());
        EXPECT_EQ(fresh.writePermission(), c.grants) << '"' << c.perms << '"';
        EXPECT_EQ(fresh.token(), "72157600000000001-0123456789abcdef");
        // The user element comes after perms in the reply but is not one the reader tracks, so the
        // state stays at perms.
        EXPECT_EQ(fresh.currentElement(), FlickrTransmitter::PermsElement);
    }
}

TEST_F(FlickrTransmitterReader, WritePermissionIsNeverTakenBack)
{
    transmitter->readResponse(QString::fromLatin1(kCheckReply).arg("write").toUtf8());
    ASSERT_TRUE(transmitter->writePermission());
    // Neither a successful reply with a lower permission nor a failure reply clears the flag; it
    // only ever goes from false to true.
    transmitter->readResponse(QString::fromLatin1(kCheckReply).arg("read").toUtf8());
    transmitter->readResponse("<rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token\" /></rsp>");
    EXPECT_TRUE(transmitter->writePermission());
}

TEST_F(FlickrTransmitterReader, FrobAndTokenNeedMoreThanFiveCharacters)
{
    // The limit is strict: "12345" has five characters and is dropped, "123456" has six and is
    // kept.
    transmitter->readResponse("<rsp stat=\"ok\"><frob>12345</frob></rsp>");
    EXPECT_EQ(transmitter->frob(), std::nullopt);
    transmitter->readResponse("<rsp stat=\"ok\"><frob>123456</frob></rsp>");
    EXPECT_EQ(transmitter->frob(), "123456");
    transmitter->readResponse("<rsp stat=\"ok\"><frob>abcde</frob></rsp>");
    EXPECT_EQ(transmitter->frob(), "123456") << "a short run leaves the last frob";

    // The same limit holds for tokens: "short" has exactly five characters.
    transmitter->readResponse("<rsp stat=\"ok\"><auth><token>short</token></auth></rsp>");
    EXPECT_EQ(transmitter->token(), std::nullopt);
    transmitter->readResponse("<rsp stat=\"ok\"><auth><token>long-enough</token></auth></rsp>");
    EXPECT_EQ(transmitter->token(), "long-enough");
}

TEST_F(FlickrTransmitterReader, StateCarriesOverButTextCountsOnlyInsideItsElement)
{
    // Text after </frob> is not frob text, though the state stays.
    transmitter->readResponse("<rsp stat=\"ok\"><frob>first-frob</frob>after-the-end</rsp>");
    EXPECT_EQ(transmitter->frob(), "first-frob");
    // Opening an element sets the state and closing it does not reset it, so the state alone
    // cannot tell whether text is inside the element.
    EXPECT_EQ(transmitter->currentElement(), FlickrTransmitter::FrobElement);
    // The next reply starts in that state: its unlisted elements keep it, and read nothing.
    transmitter->readResponse("<rsp stat=\"ok\"><unknown>next-reply-text</unknown></rsp>");
    EXPECT_EQ(transmitter->currentElement(), FlickrTransmitter::FrobElement);
    EXPECT_EQ(transmitter->frob(), "first-frob");
    EXPECT_EQ(transmitter->token(), std::nullopt);
    // "auth" reads nothing.
    transmitter->readResponse("<rsp stat=\"ok\"><auth>ignored-auth-text</auth></rsp>");
    // An auth element moves the state even though its own text is not stored.
    EXPECT_EQ(transmitter->currentElement(), FlickrTransmitter::AuthElement);
    EXPECT_EQ(transmitter->frob(), "first-frob");
    EXPECT_EQ(transmitter->token(), std::nullopt);
}

// A token is taken only from a well-formed successful reply, and it is the element's whole text:
// the layout's white space around it goes, a comment or a reference inside it does not cut it.
TEST_F(FlickrTransmitterReader, ATokenIsTheWholeTextOfAWellFormedReply)
{
    struct Case {
        const char *name;
        const char *reply;
        // No value means that the reply must leave a new client without a token.
        std::optional<QString> token;
    };
    // The parser may hand over one element's text in several runs, so they have to be joined
    // before the token is stored: "tok-first" and "second-part" give "tok-firstsecond-part", and
    // "&amp;" gives "&". The last three rows hold tokens longer than five characters, so it is the
    // broken form, not the length rule, that rejects them.
    const Case table[] = {
        {"laid out on lines", "<rsp stat=\"ok\"><auth><token>\n   tok-12345\n   </token></auth></rsp>", QStringLiteral("tok-12345")},
        {"a comment inside", "<rsp stat=\"ok\"><auth><token>tok-first<!--x-->second-part</token></auth></rsp>",
         QStringLiteral("tok-firstsecond-part")},
        {"a reference inside", "<rsp stat=\"ok\"><auth><token>tok&amp;more-text</token></auth></rsp>", QStringLiteral("tok&more-text")},
        {"cut short", "<rsp stat=\"ok\"><auth><token>tok-cut-short</token></auth>", std::nullopt},
        {"garbage after the reply", "<rsp stat=\"ok\"><auth><token>tok-then-garbage</token></auth></rsp><x", std::nullopt},
        {"an unclosed element", "<rsp stat=\"ok\"><auth><token>tok-unclosed</token></rsp>", std::nullopt},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.name);
        FlickrTransmitter fresh(nullptr, ServiceSettings(), nullptr);
        fresh.readResponse(c.reply);
        EXPECT_EQ(fresh.token(), c.token);
    }
    // A malformed reply after a good one leaves the good one.
    FlickrTransmitter fresh(nullptr, ServiceSettings(), nullptr);
    fresh.readResponse("<rsp stat=\"ok\"><frob>frob-kept-here</frob></rsp>");
    // The frob element itself is complete here; only the closing rsp tag is absent, and that is
    // enough to discard the new value.
    fresh.readResponse("<rsp stat=\"ok\"><frob>frob-of-a-broken-reply</frob>");
    EXPECT_EQ(fresh.frob(), QStringLiteral("frob-kept-here"));
}

// An error page, a failure reply or text outside the named element never becomes the token or
// the frob, whatever state the reader is in.
TEST_F(FlickrTransmitterReader, OnlyAnOkReplyGivesAFrobOrAToken)
{
    struct Case {
        const char *name;
        const char *reply;
    };
    // The values offered as frob or token are longer than five characters, so the length rule
    // cannot be what rejects them. The rows show that the root must be rsp, that stat must be
    // exactly "ok" in lower case, and that text counts only when it lies directly in the element,
    // not in a child such as <b> or after the closing tag.
    const Case table[] = {
        {"proxy error page", "<html><body>502 Bad Gateway</body></html>"},
        {"server error page", "<html><head><title>Service Unavailable</title></head><body>Service Unavailable</body></html>"},
        {"failure reply", "<rsp stat=\"fail\"><frob>frob-of-a-failure</frob><token>token-of-a-failure</token></rsp>"},
        {"reply without a status", "<rsp><frob>frob-without-status</frob><token>token-without-status</token></rsp>"},
        {"status in other letters", "<rsp stat=\"OK\"><frob>frob-with-OK</frob></rsp>"},
        {"other root", "<err stat=\"ok\"><frob>frob-of-another-root</frob></err>"},
        {"nested rsp", "<page><rsp stat=\"ok\"><frob>frob-inside-a-page</frob></rsp></page>"},
        {"child of the element", "<rsp stat=\"ok\"><frob><b>frob-in-a-child</b></frob><token><i>token-in-a-child</i></token></rsp>"},
        {"after the element", "<rsp stat=\"ok\"><frob></frob>text-after-frob<auth><token/>text-after-token</auth></rsp>"},
    };
    // Each reply is tried from both states, because a reader that stored loose text by its state
    // alone would show a wrong token from one and a wrong frob from the other.
    for (const std::int32_t state : {FlickrTransmitter::TokenElement, FlickrTransmitter::FrobElement}) {
        for (const Case &c : table) {
            SCOPED_TRACE(c.name);
            FlickrTransmitter fresh(nullptr, ServiceSettings(), nullptr);
            // An empty frob element moves the state without storing anything, so the frob is still
            // unset when the row's reply arrives.
            if (state == FlickrTransmitter::FrobElement)
                fresh.readResponse("<rsp stat=\"ok\"><frob/></rsp>");
            ASSERT_EQ(fresh.currentElement(), state);
            fresh.readResponse(c.reply);
            EXPECT_EQ(fresh.frob(), std::nullopt);
            EXPECT_EQ(fresh.token(), std::nullopt);
        }
    }
    // The service's own answers are read.
    FlickrTransmitter fresh(nullptr, ServiceSettings(), nullptr);
    // This counterpart shows that the refusals above do not come from a reader that refuses
    // everything; it also has the XML declaration and line breaks around the element.
    fresh.readResponse("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n<frob>the-real-frob</frob>\n</rsp>\n");
    EXPECT_EQ(fresh.frob(), "the-real-frob");
}

TEST_F(FlickrTransmitterReader, PhotoIdsAreSigned64Bit)
{
    struct Case {
        const char *text;
        std::int64_t id;
    };
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so "56abc" gives 56. Values out of range are held at the limit: 9223372036854775808
    // is one above INT64_MAX and gives INT64_MAX. The first two rows catch a cut to 32 bits, which
    // would turn 5000000000 into 705032704 and 4294967296 into 0.
    const Case table[] = {
        {"5000000000", 5000000000LL},
        {"4294967296", 4294967296LL},
        {"  72157623456789", 72157623456789LL},
        {"-12", -12},
        {"+34", 34},
        {"56abc", 56},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"-99999999999999999999", INT64_MIN},
    };
    for (const Case &c : table) {
        FlickrTransmitter fresh(nullptr, ServiceSettings(), nullptr);
        fresh.readResponse(QByteArray("<rsp stat=\"ok\"><photoid>") + c.text + "</photoid></rsp>");
        EXPECT_EQ(fresh.photoID(), c.id) << c.text;
    }
    // A run whose integer is 0 leaves the id; so do the line breaks between elements.
    transmitter->readResponse("<rsp stat=\"ok\">\n<photoid>5000000007</photoid>\n</rsp>\n");
    EXPECT_EQ(transmitter->photoID(), 5000000007LL);
    // 0 stands for "no photo", so each text that reads as 0, including "abc" with no digits at
    // all, leaves the earlier id in place instead of overwriting it.
    for (const char *zero : {"0", "abc", "", "-0", "  "}) {
        transmitter->readResponse(QByteArray("<rsp stat=\"ok\"><photoid>") + zero + "</photoid></rsp>");
        EXPECT_EQ(transmitter->photoID(), 5000000007LL) << '"' << zero << '"';
    }
}

TEST_F(FlickrTransmitterReader, MediumRule)
{
    struct Case {
        const char *name;
        const char *sizes;
        std::optional<QString> url;
    };
    // The label is compared whole and without regard to case, so "Medium 640" does not count. Each
    // match replaces the link: 1.jpg is taken, the Small entry passed over, and 2.jpg wins. A
    // match without a source replaces it too, so in the "missing source" row the link from 1.jpg
    // is gone at the end.
    const Case table[] = {
        {"exact", "<size label=\"Medium\" source=\"http://h/m.jpg\"/>", "http://h/m.jpg"},
        {"lower case", "<size label=\"medium\" source=\"http://h/m.jpg\"/>", "http://h/m.jpg"},
        {"the later one wins",
         "<size label=\"Medium\" source=\"http://h/1.jpg\"/><size label=\"Small\" source=\"http://h/s.jpg\"/>"
         "<size label=\"MEDIUM\" source=\"http://h/2.jpg\"/>",
         "http://h/2.jpg"},
        {"whole value must match", "<size label=\"Medium 640\" source=\"http://h/6.jpg\"/>", std::nullopt},
        {"no medium", "<size label=\"Square\" source=\"http://h/sq.jpg\"/>", std::nullopt},
        {"missing source", "<size label=\"Medium\" source=\"http://h/1.jpg\"/><size label=\"Medium\"/>", std::nullopt},
        {"no label", "<size source=\"http://h/1.jpg\"/>", std::nullopt},
        {"other element", "<sizes label=\"Medium\" source=\"http://h/1.jpg\"/>", std::nullopt},
    };
    for (const Case &c : table) {
        FlickrTransmitter fresh(nullptr, ServiceSettings(), nullptr);
        fresh.readResponse(QByteArray("<rsp stat=\"ok\"><sizes>") + c.sizes + "</sizes></rsp>");
        EXPECT_EQ(fresh.getURL(), c.url) << c.name;
        // The "other element" row is the only one without a size element, so its state stays where
        // a new client starts. The row is found by its name, so renaming it means changing this
        // line as well.
        EXPECT_EQ(fresh.currentElement(), std::strcmp(c.name, "other element") == 0 ? FlickrTransmitter::TokenElement
                                                                                      : FlickrTransmitter::SizeElement)
            << c.name;
    }
}

TEST_F(FlickrTransmitterReader, FailuresChangeNothing)
{
    // In every reader state: a failed request's reply, an error page of something in between,
    // nothing at all, or bytes that are no XML.
    struct State {
        const char *name;
        // Sent last before the failures, so that the client enters them in the state under test.
        const char *reply; // ends in this state
        std::int32_t state;
    };
    // The values in these replies repeat those loaded into the client before them, so a row
    // changes the state but not the stored token, frob, id or link.
    const State states[] = {
        {"token", "<rsp stat=\"ok\"><auth><token>kept-token-1</token></auth></rsp>", FlickrTransmitter::TokenElement},
        {"frob", "<rsp stat=\"ok\"><frob>kept-frob-1</frob></rsp>", FlickrTransmitter::FrobElement},
        {"auth", "<rsp stat=\"ok\"><auth></auth></rsp>", FlickrTransmitter::AuthElement},
        {"perms", "<rsp stat=\"ok\"><perms>write</perms></rsp>", FlickrTransmitter::PermsElement},
        {"photoid", "<rsp stat=\"ok\"><photoid>5000000001</photoid></rsp>", FlickrTransmitter::PhotoIdElement},
        {"size", "<rsp stat=\"ok\"><sizes><size label=\"Medium\" source=\"http://h/m.jpg\"/></sizes></rsp>",
         FlickrTransmitter::SizeElement},
    };
    // The second HTML page carries frob and size elements that would be taken if the root were not
    // checked. The last entry gives its length, 3 control bytes and 7 letters, because it starts
    // with a zero byte: without the length the array would end there and merely repeat the empty
    // case.
    const QByteArray failures[] = {
        QByteArray(),
        QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"fail\">\n"
                   "\t<err code=\"108\" msg=\"Invalid frob\" />\n</rsp>\n"),
        QByteArray("<rsp stat=\"fail\"><err code=\"98\">Invalid auth token 12345678</err></rsp>"),
        QByteArray("<html><body>502 Bad Gateway</body></html>"),
        QByteArray("<html><body><frob>fake-frob-123</frob><size label=\"Medium\" source=\"http://evil/\"/></body></html>"),
        QByteArray("\x00\x01\x02garbage", 10),
    };
    for (const State &start : states) {
        SCOPED_TRACE(start.name);
        // this-> is needed because the new variable's name already hides the fixture's client() in
        // its own initialiser.
        auto client = this->client(ServiceSettings());
        FlickrTransmitter &fresh = *client;
        // Two replies fill all the stored values before the state is chosen. The size element is
        // read here although it stands directly under rsp, without a sizes element around it.
        fresh.readResponse("<rsp stat=\"ok\"><auth><token>kept-token-1</token><perms>write</perms></auth></rsp>");
        fresh.readResponse("<rsp stat=\"ok\"><frob>kept-frob-1</frob><photoid>5000000001</photoid>"
                           "<size label=\"Medium\" source=\"http://h/m.jpg\"/></rsp>");
        fresh.readResponse(start.reply);
        ASSERT_EQ(fresh.currentElement(), start.state);
        // These are copies taken before the failures, so the comparisons below do not compare the
        // client with itself.
        const auto token = fresh.token();
        const auto frob = fresh.frob();
        const auto photo = fresh.getURL();
        // Without this check, two empty values would compare equal and the test could pass with
        // nothing stored.
        ASSERT_TRUE(token && frob && photo && fresh.writePermission());
        // The failures go one after another to the same client, so each one must also leave things
        // intact for the next.
        for (const QByteArray &reply : failures) {
            SCOPED_TRACE(reply.toStdString());
            fresh.readResponse(reply);
            EXPECT_EQ(fresh.token(), token);
            EXPECT_EQ(fresh.frob(), frob);
            EXPECT_EQ(fresh.getURL(), photo);
            EXPECT_EQ(fresh.photoID(), 5000000001);
            EXPECT_TRUE(fresh.writePermission());
            EXPECT_EQ(fresh.currentElement(), start.state);
        }
    }
}

TEST_F(FlickrTransmitterReader, BrokenReplyKeepsWhatCameBeforeTheFault)
{
    // A reply cut off inside the token: the part read so far is not taken as the token.
    transmitter->readResponse("<rsp stat=\"ok\">\n<auth>\n\t<token>72157600000000001-01234");
    EXPECT_EQ(transmitter->token(), std::nullopt);
    // Nor is a whole element of a reply that breaks after it.
    transmitter->readResponse("<rsp stat=\"ok\"><frob>whole-frob-1</frob><broken");
    // Nothing may be stored as soon as its element closes: a value counts only once the whole
    // reply has proved well formed.
    EXPECT_EQ(transmitter->frob(), std::nullopt);
}

} // namespace
