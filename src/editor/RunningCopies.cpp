#include "editor/RunningCopies.h"
#include "services/CallbackGuard.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <unistd.h>

namespace vellumix {

namespace {

constexpr int ConnectTimeout = 300;  // ms; a copy that does not answer by then is hung

// Socket names are files in a shared folder: the user's id keeps copies of different users
// apart, the hash keeps any title a valid name.
QString ServerName(const std::string& Title) {
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(Title), QCryptographicHash::Sha1);
    return QString("vellumix-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash.toHex().left(24)));
}

}  // namespace

TRunningCopies::TRunningCopies(QWidget& Window) : FWindow(Window) {}

TRunningCopies::~TRunningCopies() = default;

void TRunningCopies::Listen(const std::string& Title) {
    delete FServer;
    FServer = nullptr;
    if (Title.empty()) return;
    FServer = new QLocalServer(this);
    const QString name = ServerName(Title);
    // A copy that ended without closing its socket leaves the name behind.
    if (!FServer->listen(name)) {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(ConnectTimeout)) return;  // a living copy answers already
        QLocalServer::removeServer(name);
        FServer->listen(name);
    }
    connect(FServer, &QLocalServer::newConnection, this, Guarded([this] { Answer(); }));
}

void TRunningCopies::Answer() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        socket->disconnectFromServer();
        socket->deleteLater();
        if (!FWindow.isVisible()) continue;
        if (FWindow.isMinimized()) {
            FWindow.showNormal();
        } else {
            FWindow.raise();
            FWindow.activateWindow();
        }
    }
}

bool TRunningCopies::Activate(const std::string& Title) {
    QLocalSocket socket;
    socket.connectToServer(ServerName(Title));
    if (!socket.waitForConnected(ConnectTimeout)) return false;
    socket.disconnectFromServer();
    return true;
}

}  // namespace vellumix
