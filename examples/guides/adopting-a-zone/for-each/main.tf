# Adopting a whole zone: ruvo_dns_records lists its records, one import block
# per listed record takes it into state, and one resource block holds them
# all, its values taken from the list. The first apply imports and changes
# nothing; the next plan is clean.
terraform {
  required_providers {
    ruvo = {
      source = "ruvo/ruvo"
    }
  }
}

variable "zone" {
  description = "The root domain to adopt."
  type        = string
  default     = "zone.test"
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

data "ruvo_dns_records" "zone" {
  hostname = var.zone
}

locals {
  # Records this configuration does not own, as "<hostname> <type>": they
  # stay at Ruvo as they are, outside Terraform.
  unmanaged = ["alias.${var.zone} CNAME"]

  # Keyed by name, type and ID: stable addresses such as
  # ruvo_dns_record.zone["www.zone.test CNAME 206"].
  records = {
    for r in data.ruvo_dns_records.zone.records :
    "${r.hostname} ${r.record_type} ${r.id}" => r
    if r.record_type != "NS" && !contains(local.unmanaged, "${r.hostname} ${r.record_type}")
  }
}

import {
  for_each = local.records
  to       = ruvo_dns_record.zone[each.key]
  id       = "${each.value.domain_id}/${each.value.id}"
}

resource "ruvo_dns_record" "zone" {
  for_each = local.records

  hostname    = each.value.hostname
  record_type = each.value.record_type
  content     = each.value.content
  ttl         = each.value.ttl
  enabled     = each.value.state
  group       = each.value.group
}
