# Adopting chosen records: one import block per record, by its hostname and
# type ("<hostname>/<TYPE>", with "/<content>" to pick one of several). Then
#
#   terraform plan -generate-config-out=generated.tf
#   terraform apply
#
# writes the records' resource blocks into generated.tf and takes the
# records into state without changing them.
terraform {
  required_providers {
    ruvo = {
      source = "ruvo/ruvo"
    }
  }
}

variable "base_url" {
  description = "Ruvo API base URL; null for the real service."
  type        = string
  default     = null
}

# The API key comes from RUVO_API_KEY.
provider "ruvo" {
  base_url = var.base_url
}

import {
  to = ruvo_dns_record.apex_a
  id = "zone.test/A"
}

import {
  to = ruvo_dns_record.www
  id = "www.zone.test/CNAME"
}

# Its TTL of 60 seconds is below Ruvo's minimum for new TTLs; the record
# keeps it.
import {
  to = ruvo_dns_record.short
  id = "short.zone.test/A"
}
