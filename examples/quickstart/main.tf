# The quickstart: three records and the three data sources. scripts/demo.sh
# runs it against a local fake Ruvo service; against the real service, set
# RUVO_API_KEY and `domain` to a domain of yours, and leave `base_url` unset.
terraform {
  required_providers {
    ruvo = {
      source = "ruvo/ruvo"
    }
  }
}

variable "domain" {
  description = "A root domain hosted by Ruvo."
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

resource "ruvo_dns_record" "www" {
  hostname    = "www.${var.domain}"
  record_type = "A"
  content     = "192.0.2.20"
  ttl         = 3600
}

# Dynamic: Ruvo maintains the address; it starts as the domain's own.
resource "ruvo_dns_record" "home" {
  hostname    = "home.${var.domain}"
  record_type = "A"
}

resource "ruvo_dns_record" "blog" {
  hostname    = "blog.${var.domain}"
  record_type = "CNAME"
  content     = ruvo_dns_record.www.hostname
}

data "ruvo_domains" "all" {}

data "ruvo_domain" "zone" {
  hostname = ruvo_dns_record.www.hostname
}

data "ruvo_dns_records" "zone" {
  hostname = var.domain

  # Read after the records above exist.
  depends_on = [ruvo_dns_record.www, ruvo_dns_record.home, ruvo_dns_record.blog]
}
