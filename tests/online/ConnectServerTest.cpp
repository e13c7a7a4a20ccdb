/*
 * Checks the web service client against a local HTTP service that plays one scenario per base
 * address and records what it received. Most requests go through finish(), which waits for the
 * answer and checks that it was reported exactly once. The fixture tests cover the directory
 * lookup, posts to a given address and a wait cut short by deleting the owner; the plain tests at
 * the end cover form encoding, address joining and reply cleaning without any service. The base
 * address and the transfer timeout are shared settings, so a test has to choose its base before it
 * creates a request.
 */
#include "online/ConnectServer.h"
#include "online/serviceForm.h"
#include "online/webService.h"
#include "platform/appSettings.h"

#include "LocalWebService.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class ConnectServerTest : public ::testing::Test
{
protected:
  // One service runs for the whole suite, so its request log spans the tests: they look at the
  // last request to a path or check every one.
  static void SetUpTestSuite() { s_service = std::make_unique<LocalWebService>(); }
  static void TearDownTestSuite() { s_service.reset(); }
  void SetUp() override
  {
    ASSERT_TRUE(s_service->isRunning());
    // Shorter than the 30000 ms that TearDown() sets again, so that a reply which never comes
    // fails a test quickly.
    online::setTransferTimeoutMs(3000);
  }
  void TearDown() override { online::setTransferTimeoutMs(30000); }

  // Runs one request to its end and checks that it reported exactly once, never before the
  // event loop ran.
  static QString finish(ConnectServer* request)
  {
    // The spy has to be connected before the wait, or the one emission would be missed. A count of
    // 0 here shows that the constructor did not report by itself.
    QSignalSpy finished(request, &ConnectServer::connectFinished);
    EXPECT_EQ(finished.count(), 0);
    const QString answer = online::waitForAnswer(request);
    QTest::qWait(50); // a second emission would come now
    EXPECT_EQ(finished.count(), 1);
    return answer;
  }

  static std::unique_ptr<LocalWebService> s_service;
};

std::unique_ptr<LocalWebService> ConnectServerTest::s_service;

} // namespace

TEST_F(ConnectServerTest, DirectoryReplies)
{
  const struct
  {
    QString base;
    QString keyword;
    QString answer; // relative to the base; "-" for a failure
    int timeoutMs;
  } cases[] = {
    { s_service->base("ok"), "CLIENT_LOGIN", "svc/login.php", 3000 },
    { s_service->base("ok"), "FEEDBACK", "svc/feedback.php", 3000 },
    // " svc/ login.php \r\n": spaces and line breaks are removed wherever they are.
    { s_service->base("dir-dirty"), "CLIENT_LOGIN", "svc/login.php", 3000 },
    // An empty answer is no address: nothing may be posted to the bare base.
    { s_service->base("dir-empty"), "CLIENT_LOGIN", "-", 3000 },
    { s_service->base("ok"), "NO_SUCH_SERVICE", "-", 3000 },
    { s_service->base("dir500"), "CLIENT_LOGIN", "-", 3000 },
    { s_service->base("hang"), "CLIENT_LOGIN", "-", 300 },
    { LocalWebService::closedPortBase(), "CLIENT_LOGIN", "-", 3000 },
    { "ftp://127.0.0.1/ok/", "CLIENT_LOGIN", "-", 3000 },
  };
  // Base and timeout are set before the request is created. Only "hang" gets 300 ms, since that
  // case has to run into the timeout.
  for (const auto& c : cases) {
    SCOPED_TRACE((c.base + c.keyword).toStdString());
    platform::appSettings()->setValue(QStringLiteral("serviceBaseUrl"), c.base);
    online::setTransferTimeoutMs(c.timeoutMs);
    QObject owner;
    const QString answer = finish(new ConnectServer(c.keyword, &owner));
    // A "-" turns into the empty string, which is how a failure is reported. Otherwise the base is
    // put in front: base("ok") with "svc/login.php" expects that file below the "ok" base.
    EXPECT_EQ(answer, c.answer == QLatin1String("-") ? QString() : c.base + c.answer);
  }
  for (const auto& lookUp : s_service->requestsTo(QStringLiteral("software/serverconfig.php"))) {
    EXPECT_EQ(lookUp.value("method").toString(), QStringLiteral("POST"));
    EXPECT_TRUE(lookUp.value("body").toString().startsWith(QStringLiteral("requestpar=")));
    EXPECT_EQ(lookUp.value("headers").toObject().value("content-type").toString(),
              QStringLiteral("application/x-www-form-urlencoded"));
  }
}

TEST_F(ConnectServerTest, SecondRequestTextArrivesUnchangedWithoutPrefix)
{
  s_service->use();
  QObject owner;
  const QUrl history(s_service->base() + QStringLiteral("svc/history.php"));
  EXPECT_EQ(finish(new ConnectServer(QStringLiteral("pos=5"), history, false, &owner)),
            QStringLiteral(" <p>2.8.0 更新</p>\r\n <p> 修复 若干 问题 </p> \n"));
  // The body is the bare text, with no "requestpar=" in front as in the directory lookups.
  EXPECT_EQ(s_service->requestsTo(QStringLiteral("svc/history.php")).last().value("body"),
            QStringLiteral("pos=5"));
}

TEST_F(ConnectServerTest, DeletingTheOwnerEndsTheWait)
{
  s_service->use(QStringLiteral("hang"));
  // Held by a raw pointer because the timer below deletes it while waitForAnswer() is still
  // running.
  auto* owner = new QObject;
  auto* request = new ConnectServer(QStringLiteral("CLIENT_LOGIN"), owner);
  // 50 ms is far below the 3000 ms timeout, so the wait is still open when the owner goes.
  // finish() is not used here because it demands one emission.
  QTimer::singleShot(50, [owner] { delete owner; });
  EXPECT_EQ(online::waitForAnswer(request), QString());
}

TEST_F(ConnectServerTest, FormValuesArriveAsTyped)
{
  s_service->use();
  // Each value holds something a form encoding could damage: the separators & and =, a plus beside
  // spaces, a percent sign, non-ASCII text, line breaks, punctuation, and a null string.
  const QStringList values = {
    QStringLiteral("a&b=c"),
    QStringLiteral("1+1 = 2"),
    QStringLiteral("100%"),
    QStringLiteral("张三 口腔"),
    QStringLiteral("line\nbreak\r\n"),
    QStringLiteral("~*-._"),
    QString(),
  };
  online::ServiceFields fields;
  for (int i = 0; i < values.size(); ++i)
    fields.append({ QStringLiteral("k%1").arg(i), values.at(i) });
  QObject owner;
  const QUrl record(s_service->base() + QStringLiteral("svc/loginrecord.php"));
  // The encoded form is plain ASCII, so converting it through Latin-1 loses nothing.
  finish(new ConnectServer(QString::fromLatin1(online::encodeServiceForm(fields)), record, false,
                           &owner));
  // The whole list is compared, so the order k0 to k6 counts too. The null string matches an empty
  // value, as QString treats the two as equal.
  EXPECT_EQ(formPairs(s_service->requestsTo(QStringLiteral("svc/loginrecord.php")).last()), fields);
}

TEST(ServiceFormTest, EncodingAndKeyOrder)
{
  // A space becomes "+", so a real plus has to become %2B to stay distinct. The tilde is escaped
  // while the asterisk stays.
  EXPECT_EQ(online::encodeServiceForm(online::ServiceFields{ { "a b", "x+y&z=1%~*" } }),
            QByteArray("a+b=x%2By%26z%3D1%25%7E*"));
  // One character gives three escapes because its UTF-8 form is the bytes E5 BC A0.
  EXPECT_EQ(online::encodeServiceForm(online::ServiceFields{ { "k", "张" } }),
            QByteArray("k=%E5%BC%A0"));
  // QMap iterates by key, so "username" comes last although it is listed first. An empty value
  // keeps its key, as "sysversion=".
  const QMap<QString, QString> byKey = { { "username", "u" },
                                         { "appversion", "2.8.0" },
                                         { "sysversion", "" } };
  EXPECT_EQ(online::encodeServiceForm(byKey),
            QByteArray("appversion=2.8.0&sysversion=&username=u"));
  EXPECT_EQ(online::encodeServiceForm(online::ServiceFields{}), QByteArray());
}

TEST(ServiceAddressTest, RepliesStayOnTheBase)
{
  const struct
  {
    QString base, path, address;
  } cases[] = {
    { "http://127.0.0.1:8080/x/", "svc/a.php", "http://127.0.0.1:8080/x/svc/a.php" },
    { "https://service.example/", "svc/a.php", "https://service.example/svc/a.php" },
    { "http://service.example/", "", "" },
    // A base without its final "/" would let the reply change the host or the port.
    { "http://service.example", ".evil.example/a.php", "" },
    { "http://service.example:80", "81/a.php", "" },
    { "http://service.example/", "@evil.example/a.php",
      "http://service.example/@evil.example/a.php" },
  };
  // Plain joining would turn ":80" and "81/a.php" into port 8081, hence the empty result. After a
  // final "/" the "@" is merely part of the path and cannot introduce another host.
  for (const auto& c : cases)
    EXPECT_EQ(online::serviceAddress(c.base, c.path), c.address)
      << c.base.toStdString() << c.path.toStdString();
}

// Credentials travel encrypted unless an address is configured with plain http, which a peer
// may need and which is kept as it is.
TEST(ServiceAddressTest, TheBuiltInBaseIsEncryptedAndAConfiguredOneIsKept)
{
  const auto settings = platform::appSettings();
  settings->remove(QStringLiteral("serviceBaseUrl"));
  EXPECT_TRUE(online::serviceBaseUrl().startsWith(QStringLiteral("https://")))
    << online::serviceBaseUrl().toStdString();
  settings->setValue(QStringLiteral("serviceBaseUrl"), QStringLiteral("http://127.0.0.1:1/x/"));
  EXPECT_EQ(online::serviceBaseUrl(), QStringLiteral("http://127.0.0.1:1/x/"));
  // Removed again so that later tests do not inherit an address on port 1.
  settings->remove(QStringLiteral("serviceBaseUrl"));
}

TEST(ServiceAddressTest, ReplyTextEndsAtTheFirstZeroByte)
{
  // The length is passed because the constructor would otherwise stop at the zero byte: 9
  // characters, the zero and 4 more make 14.
  EXPECT_EQ(online::replyText(QByteArray("svc/a.php\0junk", 14)), QStringLiteral("svc/a.php"));
  EXPECT_EQ(online::cleanServicePath(QStringLiteral(" svc/ a b.php\r\n")),
            QStringLiteral("svc/ab.php"));
}
