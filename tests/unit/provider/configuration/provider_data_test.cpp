// What the provider data hands out beside the zone view cannot write a
// record: a write past the view would leave what it knows of the zone stale.
// Checked when this file compiles.
#include "internal/provider/configuration/provider_data.h"

#include <cstdint>
#include <type_traits>

#include "internal/ruvoclient/client.h"
#include "stop/stop_token.h"

namespace ruvo::provider {
namespace {

// Whether `Service` offers one of the client's record writes.
template <typename Service>
concept WritesRecords = requires(const Service& service, stop::Token ctx, int64_t id,
                                 const client::DNSRecordRequest& req) {
  service.CreateDNSRecord(ctx, id, req);
}
|| requires(const Service& service, stop::Token ctx, int64_t id,
            const client::DNSRecordRequest& req) {
  service.UpdateDNSRecord(ctx, id, id, req);
}
|| requires(const Service& service, stop::Token ctx, int64_t id) {
  service.DeleteDNSRecord(ctx, id, id);
};

template <typename Pointer>
using Pointee = std::remove_cvref_t<decltype(*std::declval<Pointer>())>;

static_assert(WritesRecords<client::Client>, "the check sees the client's writes");
static_assert(!WritesRecords<Pointee<decltype(ProviderData::domains)>>);
static_assert(!WritesRecords<Pointee<decltype(ProviderData::rootDomains)>>);

}  // namespace
}  // namespace ruvo::provider
