#pragma once

#include <QByteArray>

#include <functional>

// Runs AWork in a forked child whose files may grow to at most ALimitBytes (RLIMIT_FSIZE, with
// SIGXFSZ ignored): a write past the limit fails with EFBIG ("File too large"), as on a full disk.
// The child sends back what AWork answers; a child that crashes answers "child failed".
QByteArray RunWithFileSizeLimit(long long ALimitBytes, const std::function<QByteArray()>& AWork);
