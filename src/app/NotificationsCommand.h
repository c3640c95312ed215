#pragma once
#include <iosfwd>

// `zelvo notifications`: the pending and the delivered local notifications of the data
// folder that Session::OpenStore attached, with their local time, channel, title and body.
int ListNotifications(std::ostream& out);
