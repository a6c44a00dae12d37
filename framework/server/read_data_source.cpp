/*
 * Reads a data source through a freshly configured instance and returns its state only if the read
 * reported no error and left nothing unknown.
 */
#include "framework/server/server.h"

namespace framework::server {

ReadDataSourceResponse Server::ReadDataSource(const ReadDataSourceRequest& req) {
  ReadDataSourceResponse resp;
  auto dataSource = NewDataSource(req.typeName, resp.diagnostics);
  if (dataSource == nullptr) return resp;
  // The state starts as the configuration, so what Read leaves alone keeps its configured value,
  // an unknown one included.
  datasource::ReadResponse result{State(req.config), {}};
  dataSource->Read(context(), datasource::ReadRequest{Config(req.config)}, result);
  resp.diagnostics.Append(result.Diagnostics);
  if (result.Diagnostics.HasError()) return resp;
  if (!result.State.Raw().IsWhollyKnown()) {
    resp.diagnostics.AddError("Provider returned invalid result object after read",
                              "The data source left unknown values in its state.");
    return resp;
  }
  resp.state = result.State.Raw();
  return resp;
}

}  // namespace framework::server
