#pragma once
// A Beast body type for multipart/form-data requests: the parser hands each piece of the
// body to a MultipartStream as it is read, so the body never sits in memory whole.
#include "http/Multipart.h"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <memory>

namespace zibo::http {

struct FormBody {
  struct value_type {
    value_type() = default;
    value_type(std::string_view boundary, const std::filesystem::path& holdingFolder, const FormLimits& limits)
        : stream(std::make_unique<MultipartStream>(boundary, holdingFolder, limits)) {}
    std::unique_ptr<MultipartStream> stream;
  };

  class reader {
   public:
    template <bool isRequest, class Fields>
    explicit reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>&, boost::beast::error_code& ec) { ec = {}; }

    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& ec) {
      std::size_t taken = 0;
      for (auto buffer : boost::beast::buffers_range_ref(buffers)) {
        if (body_.stream) body_.stream->feed({static_cast<const char*>(buffer.data()), buffer.size()});
        taken += buffer.size();
      }
      ec = {};
      return taken;
    }

    void finish(boost::beast::error_code& ec) { ec = {}; }

   private:
    value_type& body_;
  };
};

}  // namespace zibo::http
