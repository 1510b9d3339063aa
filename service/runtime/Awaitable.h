#pragma once
// boost::asio::awaitable, for coroutines that answer requests. (Boost 1.74's header uses
// std::exchange without including <utility>.)
#include <utility>

#include <boost/asio/awaitable.hpp>
