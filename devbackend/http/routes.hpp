/*
 * Each function registers handlers that keep a reference to the context, so it must outlive the
 * server's request handling.
 */
#pragma once

#include <httplib.h>

#include "http/backend_context.hpp"

namespace sorterra {

void addStatusRoutes(httplib::Server& server, BackendContext& context);
void addUnitRoutes(httplib::Server& server, BackendContext& context);
void addAnswerRoutes(httplib::Server& server, BackendContext& context);
void addPreviewRoutes(httplib::Server& server, BackendContext& context);

}  // namespace sorterra
