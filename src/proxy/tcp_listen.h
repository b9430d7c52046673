// Starts a Qt TCP server on a parsed listen address, resolving a host name
// first, with a message that names the address when it cannot.
#pragma once

#include <QString>
#include <QTcpServer>

#include "proxy/listen_address.h"

namespace vesk {

// Makes `server` listen on `address`. On failure returns false and sets
// `*error` to, for example, "cannot listen on 127.0.0.1:4000: The bound
// address is already in use".
bool ListenOn(QTcpServer& server, const ListenAddress& address, QString* error);

// The address `server` listens on, with the port it actually has.
ListenAddress ListeningAddress(const QTcpServer& server);

}  // namespace vesk
