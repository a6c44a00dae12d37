# The root domain that hosts www.example.com.
data "ruvo_domain" "example" {
  hostname = "www.example.com"
}

output "domain_id" {
  value = data.ruvo_domain.example.domain.id
}

output "domain_ipv4_address" {
  value = data.ruvo_domain.example.domain.ipv4_address
}
